/*
 * Describes three relationship unions and the glossary term reference to Python. In a union, each
 * tuple_class pairs the index of an alternative with its Python class name, so reordering the
 * alternatives of the C++ type means changing these indexes too. The instantiations come last
 * because they draw on the specializations.
 */
#include "yaml_schemas/relationships/py_relationship_types.hpp"
#include "yaml_schemas/relationships/relationship_types_schema.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_union.hpp"
#include "yaml_schemas/relationships/py_references.hpp"

// The relationship kinds: one variant class per kind, holding its reference.
template <>
struct kvt::records::PyUnionOf<kvt::yaml_schemas::AttributeRelationshipType> {
  static constexpr std::string_view name = "AttributeRelationshipType";
  // write_hash_input reads alternatives 0 and 1 alike, as selectors, so the index is what tells
  // Reference from Derived.
  static constexpr auto variants =
      std::tuple{tuple_class<0>("Reference"), tuple_class<1>("Derived"), tuple_class<2>("GlossaryTerm")};
};

template <>
struct kvt::records::PyUnionOf<kvt::yaml_schemas::ModelRelationshipType> {
  static constexpr std::string_view name = "ModelRelationshipType";
  static constexpr auto variants =
      std::tuple{tuple_class<0>("Reference"), tuple_class<1>("Derived"), tuple_class<2>("GlossaryTerm")};
};

template <>
struct kvt::records::PyUnionOf<kvt::yaml_schemas::DataProductRelationshipType> {
  static constexpr std::string_view name = "DataProductRelationshipType";
  // GlossaryTerm is the sole kind for a data product and has index 0 here, not 2 as in the other
  // two unions.
  static constexpr auto variants = std::tuple{tuple_class<0>("GlossaryTerm")};
};

template <>
struct kvt::records::PyClassOf<kvt::yaml_schemas::GlossaryTermReference> {
  using T = yaml_schemas::GlossaryTermReference;
  static constexpr std::string_view name = "GlossaryTermReference";
};

namespace kvt::python_binding {

using yaml_schemas::AttributeRelationshipType;
using yaml_schemas::DataProductRelationshipType;
using yaml_schemas::GlossaryTermReference;
using yaml_schemas::ModelRelationshipType;

template struct Declared<GlossaryTermReference>;

template struct DeclaredUnion<AttributeRelationshipType>;

template struct DeclaredUnion<ModelRelationshipType>;

template struct DeclaredUnion<DataProductRelationshipType>;

}  // namespace kvt::python_binding
