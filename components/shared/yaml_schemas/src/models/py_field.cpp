/*
 * Describes four field-related record types to the Python binding layer as compile-time data. A
 * PyClassOf specialization per type supplies the Python class name and, where the type needs them,
 * constructor parameters and properties; the explicit Declared instantiations at the end then use
 * those descriptions. Field and Attribute carry the same members, except that Field adds a name.
 * The helpers at the top live in the python_binding namespace and are reached from records through
 * the py prefix.
 */
#include "yaml_schemas/models/py_field.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

#include "yaml_schemas/data_types/py_data_type.hpp"
#include "yaml_schemas/governance/py_metadata.hpp"
#include "yaml_schemas/relationships/py_relationship_types.hpp"
#include "yaml_schemas/relationships/py_semantic_tags.hpp"

namespace kvt::python_binding {

using yaml_schemas::Attribute;
using yaml_schemas::AttributeRelationshipType;
using yaml_schemas::Field;
using yaml_schemas::FieldConstraints;
using yaml_schemas::FieldMetaData;

namespace {

// Shared by the relates_to property of Field and of Attribute, so that the two help texts stay the
// same.
constexpr std::string_view kRelatesToDoc =
    "Annotate how this attribute relates to attributes in other data products' attributes.";
// Bounds given as text follow text order: "10" comes before "9", which matters to callers who pass
// numbers as strings.
constexpr std::string_view kBoundDoc = "strings will be compared lexicographically";

// The metadata's own conversion, which names the argument itself.
struct MetadataEntries {
  static constexpr std::string_view catalogue_type = "map[str]";
  // Just the error path differs from the plain conversion: a failure is wrapped with the argument
  // name, and a converted map passes through as it is.
  static Result<yaml_schemas::OrderedMap<std::string>> extract(PyObject* obj) {
    auto map = py::Convert<yaml_schemas::OrderedMap<std::string>>::extract(obj);
    if (!map) return py::fail(py::argument_error("metadata", std::move(map.error())));
    return map;
  }
};

}  // namespace

}  // namespace kvt::python_binding

namespace kvt::records {

using yaml_schemas::Attribute;
using yaml_schemas::Field;
using yaml_schemas::FieldConstraints;
using yaml_schemas::FieldMetaData;

template <>
struct PyClassOf<FieldConstraints> {
  static constexpr std::string_view name = "FieldConstraints";
  static constexpr auto properties = std::tuple{
      property<&FieldConstraints::max>("max").documented(py::kBoundDoc),
      property<&FieldConstraints::min>("min").documented(py::kBoundDoc),
      property<&FieldConstraints::nullable>("nullable"),
  };
};

template <>
struct PyClassOf<FieldMetaData> {
  static constexpr std::string_view name = "FieldMetaData";
  // The entries can be handed over at construction but are not listed as a Python property.
  static constexpr auto properties = none;
  // The Python argument is called metadata while the C++ member is called entries. MetadataEntries
  // already puts the argument name into its error, so the generic prefix is switched off here to
  // keep the name from appearing twice.
  static constexpr auto params =
      std::tuple{param<&FieldMetaData::entries, py::MetadataEntries>("metadata").unprefixed_errors()};
};

// The members shared by Field and Attribute, in the parameter order data_type, description,
// metadata, constraints, [name,] relates_to, semantic_tags. The constructor maps None to no
// relationships; the property setter refuses it.
template <>
struct PyClassOf<Field> {
  static constexpr std::string_view name = "Field";
  // This order is part of the Python interface, so moving an entry changes which argument a
  // positional call fills.
  static constexpr auto params = std::tuple{
      param<&Field::data_type>("data_type"),
      param<&Field::description>("description"),
      param<&Field::metadata>("metadata"),
      param<&Field::constraints>("constraints"),
      param<&Field::name>("name"),
      param<&Field::relates_to>("relates_to").none_is_default(),
      param<&Field::semantic_tags>("semantic_tags"),
  };
  // Kept apart from params and in a different order. A new member needs an entry in both tuples if
  // Python is to pass it in and read it back.
  static constexpr auto properties = std::tuple{
      property<&Field::constraints>("constraints"),
      property<&Field::data_type>("data_type"),
      property<&Field::description>("description"),
      property<&Field::metadata>("metadata"),
      property<&Field::name>("name"),
      property<&Field::relates_to>("relates_to").documented(py::kRelatesToDoc),
      property<&Field::semantic_tags>("semantic_tags"),
  };
};

template <>
struct PyClassOf<Attribute> {
  static constexpr std::string_view name = "Attribute";
  static constexpr std::string_view doc = "A column/field in a data model";
  // Same sequence as Field without name, so relates_to is the fifth parameter here and the sixth
  // there.
  static constexpr auto params = std::tuple{
      param<&Attribute::data_type>("data_type"),
      param<&Attribute::description>("description"),
      param<&Attribute::metadata>("metadata"),
      param<&Attribute::constraints>("constraints"),
      param<&Attribute::relates_to>("relates_to").none_is_default(),
      param<&Attribute::semantic_tags>("semantic_tags"),
  };
  // Nothing derives this list from Field's, so a member added to both records has to be added to
  // both tuples by hand.
  static constexpr auto properties = std::tuple{
      property<&Attribute::constraints>("constraints"),
      property<&Attribute::data_type>("data_type"),
      property<&Attribute::description>("description"),
      property<&Attribute::metadata>("metadata"),
      property<&Attribute::relates_to>("relates_to").documented(py::kRelatesToDoc),
      property<&Attribute::semantic_tags>("semantic_tags"),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

// These lines must follow the PyClassOf specializations: C++ requires an explicit specialization
// to be declared before the first use that would instantiate the template for that type.
template struct Declared<FieldConstraints>;
template struct Declared<FieldMetaData>;
template struct Declared<Field>;
template struct Declared<Attribute>;

}  // namespace kvt::python_binding
