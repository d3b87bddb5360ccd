/*
 * Gives the Python layer compile-time descriptions of model references, model metadata, single
 * models and model collections, plus the visibility enum. References carry a validation hook for
 * the name, a model can be read from a dict, and a collection can be written as a dict or as YAML.
 * The specializations hold data and hooks, and the Declared instantiations below put them to use.
 */
#include "yaml_schemas/models/py_model.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"

#include "yaml_schemas/models/py_field.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "records/python_methods.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/relationships/py_relationship_types.hpp"
#include "yaml_schemas/models/py_sampling.hpp"

namespace kvt::python_binding {

using yaml_schemas::Attribute;
using yaml_schemas::DataModelReference;
using yaml_schemas::DataModelVisibility;
using yaml_schemas::Model;
using yaml_schemas::ModelMetadata;
using yaml_schemas::ModelRelationshipType;
using yaml_schemas::Models;

}  // namespace kvt::python_binding

namespace kvt::records {

using yaml_schemas::DataModelReference;
using yaml_schemas::Model;
using yaml_schemas::ModelMetadata;
using yaml_schemas::Models;

template <>
struct PyClassOf<DataModelReference> {
  static constexpr std::string_view name = "DataModelReference";
  static constexpr std::string_view doc = "Name of the data model";
  // The constructor argument is called url although it fills the name member, so the value passed
  // as url is read back through the name property.
  static constexpr auto params = std::tuple{param<&DataModelReference::name>("url")};
  static constexpr auto properties = std::tuple{property<&DataModelReference::name>("name")};
  // Moves the name out of the unchecked reference and returns what check_model_name makes of it,
  // so a refused name ends as an error instead of an object.
  static py::Result<DataModelReference> validate(DataModelReference ref) {
    return yaml_schemas::check_model_name(std::move(ref.name));
  }
};

template <>
struct PyClassOf<ModelMetadata> {
  static constexpr std::string_view name = "ModelMetadata";
};

template <>
struct PyClassOf<Model> {
  static constexpr std::string_view name = "Model";
  static constexpr std::string_view doc = "A single Korvanta model";
  // attributes comes ahead of name; positional callers depend on this order.
  static constexpr auto params = std::tuple{
      param<&Model::attributes>("attributes"),
      param<&Model::name>("name"),
      param<&Model::description>("description"),
      param<&Model::sampling>("sampling"),
      param<&Model::metadata>("metadata"),
      // None gives no relationships here; the property setter refuses it.
      param<&Model::relates_to>("relates_to").none_is_default(),
  };
  // Reading from a dict is offered on the single model, while the writers sit on Models, so a
  // model is written as part of a collection.
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {from_dict_method<Model>(d)};
  }
};

template <>
struct PyClassOf<Models> {
  static constexpr std::string_view name = "Models";
  // The collection lists no properties; its content leaves through to_dict and to_yaml below.
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Korvanta runtime Models";
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {to_dict_method<Models>(d), to_yaml_method<Models>(d)};
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

template struct Declared<DataModelReference>;
template struct Declared<ModelMetadata>;
template struct Declared<Model>;
template struct Declared<Models>;

}  // namespace kvt::python_binding

// Selects identity as the comparison mode for the Python enum members instead of comparison by
// value.
template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::DataModelVisibility> {
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

template struct kvt::py::Declared<kvt::yaml_schemas::DataModelVisibility>;
