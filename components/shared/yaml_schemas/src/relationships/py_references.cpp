/*
 * Declares how the reference records and the two reference unions appear as Python classes, then
 * instantiates their bindings. The PyClassOf and PyUnionOf specialisations are compile-time
 * descriptions, and the Declared and DeclaredUnion templates at the end are instantiated for the
 * same types. The order counts: a specialisation must be declared before anything instantiates the
 * template for that type.
 */
#include "yaml_schemas/relationships/py_references.hpp"
#include "yaml_schemas/relationships/references_schema.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_union.hpp"

namespace kvt::records {

using yaml_schemas::AttributePath;
using yaml_schemas::DataProductAttributeReference;
using yaml_schemas::DataProductModelReference;
using yaml_schemas::ModelAttributeReference;
using yaml_schemas::ModelModelReference;

// The constructor argument is called `path` but the property is `values`; both refer to the same
// member. The property is read-only, so Python code cannot assign a new value to it.
template <>
struct PyClassOf<AttributePath> {
  static constexpr std::string_view name = "AttributePath";
  static constexpr auto params = std::tuple{param<&AttributePath::values>("path")};
  static constexpr auto properties = std::tuple{property<&AttributePath::values>("values").read_only()};
};

// Only the class name is given here and in the next three descriptions; unlike AttributePath, they
// list no params or properties.
template <>
struct PyClassOf<ModelModelReference> {
  using T = ModelModelReference;
  static constexpr std::string_view name = "ModelModelReference";
};

template <>
struct PyClassOf<DataProductModelReference> {
  using T = DataProductModelReference;
  static constexpr std::string_view name = "DataProductModelReference";
};

template <>
struct PyClassOf<ModelAttributeReference> {
  using T = ModelAttributeReference;
  static constexpr std::string_view name = "ModelAttributeReference";
};

template <>
struct PyClassOf<DataProductAttributeReference> {
  using T = DataProductAttributeReference;
  static constexpr std::string_view name = "DataProductAttributeReference";
};

// A reference within this data product (Model) or to another one (DataProduct).
template <>
struct PyUnionOf<yaml_schemas::ReferenceModelRelationship> {
  static constexpr std::string_view name = "ReferenceModelRelationship";
  // Each number belongs to its name: 0 is DataProduct and 1 is Model. Changing one without the
  // other would attach the Python class name to the wrong alternative.
  static constexpr auto variants = std::tuple{tuple_class<0>("DataProduct"), tuple_class<1>("Model")};
};

template <>
struct PyUnionOf<yaml_schemas::ReferenceAttributeRelationship> {
  static constexpr std::string_view name = "ReferenceAttributeRelationship";
  // Uses the same numbers and names as the model union above, but for references to attributes.
  static constexpr auto variants = std::tuple{tuple_class<0>("DataProduct"), tuple_class<1>("Model")};
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::AttributePath;
using yaml_schemas::DataProductAttributeReference;
using yaml_schemas::DataProductModelReference;
using yaml_schemas::ModelAttributeReference;
using yaml_schemas::ModelModelReference;
using yaml_schemas::ReferenceAttributeRelationship;
using yaml_schemas::ReferenceModelRelationship;

// Explicit instantiation puts the member definitions into this translation unit. A new reference
// record needs both a description above and a line here.
template struct Declared<AttributePath>;
template struct Declared<ModelModelReference>;
template struct Declared<DataProductModelReference>;
template struct Declared<ModelAttributeReference>;
template struct Declared<DataProductAttributeReference>;

// Unions go through DeclaredUnion, not Declared, because they are described by PyUnionOf.
template struct DeclaredUnion<ReferenceModelRelationship>;

template struct DeclaredUnion<ReferenceAttributeRelationship>;

}  // namespace kvt::python_binding
