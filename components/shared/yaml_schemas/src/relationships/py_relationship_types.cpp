#include "yaml_schemas/relationships/py_relationship_types.hpp"

#include "records/python_class.hpp"
#include "records/python_union.hpp"
#include "yaml_schemas/relationships/py_references.hpp"

// The relationship kinds: one variant class per kind, holding its reference.
template <>
struct kvt::records::PyUnionOf<kvt::yaml_schemas::AttributeRelationshipType> {
  static constexpr std::string_view name = "AttributeRelationshipType";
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
  static constexpr auto variants = std::tuple{tuple_class<0>("GlossaryTerm")};
};

template <>
struct kvt::records::PyClassOf<kvt::yaml_schemas::GlossaryTermReference> {
  using T = yaml_schemas::GlossaryTermReference;
  static constexpr std::string_view name = "GlossaryTermReference";
  static constexpr auto params =
      std::tuple{param<&T::name>("name"), param<&T::term_id>("term_id"), param<&T::term_value>("term_value")};
  static constexpr auto properties = std::tuple{
      property<&T::name>("name").documented("Data product name (format: \"{dp_name}-{env}\")"),
      property<&T::term_id>("term_id"),
      property<&T::term_value>("term_value").documented("Optional enumerated value"),
  };
};

namespace kvt::python_binding {

using yaml_schemas::AttributeRelationshipType;
using yaml_schemas::DataProductRelationshipType;
using yaml_schemas::GlossaryTermReference;
using yaml_schemas::ModelRelationshipType;

ClassDef& Binding<GlossaryTermReference>::def() { return records::PyClass<GlossaryTermReference>::def(); }

ClassDef& Binding<AttributeRelationshipType>::def() { return records::PyUnion<AttributeRelationshipType>::def(); }
ClassDef& Binding<AttributeRelationshipType>::variant_def(const AttributeRelationshipType& value) {
  return records::PyUnion<AttributeRelationshipType>::variant_def(value);
}

ClassDef& Binding<ModelRelationshipType>::def() { return records::PyUnion<ModelRelationshipType>::def(); }
ClassDef& Binding<ModelRelationshipType>::variant_def(const ModelRelationshipType& value) {
  return records::PyUnion<ModelRelationshipType>::variant_def(value);
}

ClassDef& Binding<DataProductRelationshipType>::def() { return records::PyUnion<DataProductRelationshipType>::def(); }
ClassDef& Binding<DataProductRelationshipType>::variant_def(const DataProductRelationshipType& value) {
  return records::PyUnion<DataProductRelationshipType>::variant_def(value);
}

}  // namespace kvt::python_binding
