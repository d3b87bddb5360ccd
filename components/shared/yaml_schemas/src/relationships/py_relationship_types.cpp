#include "yaml_schemas/relationships/py_relationship_types.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/relationships/py_newtype_variant.hpp"
#include "yaml_schemas/relationships/py_references.hpp"

namespace kvt::python_binding {

using yaml_schemas::AttributeRelationshipType;
using yaml_schemas::DataProductRelationshipType;
using yaml_schemas::GlossaryTermReference;
using yaml_schemas::ModelRelationshipType;

namespace {

// One variant class per union and kind, made at first use.
template <class U, std::size_t I>
struct KindClass {
  static const char* name;
  static ClassDef& def() {
    static ClassDef& d = *new ClassDef(newtype_variant_def<U, I, &KindClass::def>(name));
    return d;
  }
};

template <>
const char* KindClass<AttributeRelationshipType, 0>::name = "AttributeRelationshipType_Reference";
template <>
const char* KindClass<AttributeRelationshipType, 1>::name = "AttributeRelationshipType_Derived";
template <>
const char* KindClass<AttributeRelationshipType, 2>::name = "AttributeRelationshipType_GlossaryTerm";
template <>
const char* KindClass<ModelRelationshipType, 0>::name = "ModelRelationshipType_Reference";
template <>
const char* KindClass<ModelRelationshipType, 1>::name = "ModelRelationshipType_Derived";
template <>
const char* KindClass<ModelRelationshipType, 2>::name = "ModelRelationshipType_GlossaryTerm";
template <>
const char* KindClass<DataProductRelationshipType, 0>::name = "DataProductRelationshipType_GlossaryTerm";

template <class U>
ClassDef& kind_class(const U& value) {
  switch (value.index()) {
    case 0: return KindClass<U, 0>::def();
    case 1: return KindClass<U, 1>::def();
    default: return KindClass<U, 2>::def();
  }
}

template <class U>
ClassDef three_kinds(const char* name) {
  return union_base_def<U>(name, {{"Reference", &KindClass<U, 0>::def},
                                  {"Derived", &KindClass<U, 1>::def},
                                  {"GlossaryTerm", &KindClass<U, 2>::def}});
}

}  // namespace

}  // namespace kvt::python_binding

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

ClassDef& Binding<GlossaryTermReference>::def() { return records::PyClass<GlossaryTermReference>::def(); }

ClassDef& Binding<AttributeRelationshipType>::def() {
  static ClassDef& def = *new ClassDef(three_kinds<AttributeRelationshipType>("AttributeRelationshipType"));
  return def;
}
ClassDef& Binding<AttributeRelationshipType>::variant_def(const AttributeRelationshipType& value) {
  return kind_class(value);
}

ClassDef& Binding<ModelRelationshipType>::def() {
  static ClassDef& def = *new ClassDef(three_kinds<ModelRelationshipType>("ModelRelationshipType"));
  return def;
}
ClassDef& Binding<ModelRelationshipType>::variant_def(const ModelRelationshipType& value) { return kind_class(value); }

ClassDef& Binding<DataProductRelationshipType>::def() {
  static ClassDef& def = *new ClassDef(union_base_def<DataProductRelationshipType>(
      "DataProductRelationshipType", {{"GlossaryTerm", &KindClass<DataProductRelationshipType, 0>::def}}));
  return def;
}
ClassDef& Binding<DataProductRelationshipType>::variant_def(const DataProductRelationshipType&) {
  return KindClass<DataProductRelationshipType, 0>::def();
}

}  // namespace kvt::python_binding
