#include "yaml_schemas/relationships/py_references.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/relationships/py_newtype_variant.hpp"

namespace kvt::py {

using yaml_schemas::AttributePath;
using yaml_schemas::DataProductAttributeReference;
using yaml_schemas::DataProductModelReference;
using yaml_schemas::ModelAttributeReference;
using yaml_schemas::ModelModelReference;
using yaml_schemas::ReferenceAttributeRelationship;
using yaml_schemas::ReferenceModelRelationship;

namespace {

// A record class: its constructor fills the members in signature order; every member is a
// read/write property.
template <class T, class... Params>
ClassDef record_class(const char* name, const char* signature, std::vector<PyGetSetDef> properties) {
  ClassDef d = class_def<T>(name);
  d.text_signature = signature;
  d.constructor = &constructor<T, &records::construct<T, Params...>>;
  d.properties = std::move(properties);
  return d;
}

ClassDef& model_variant();
ClassDef& data_product_variant();
ClassDef& attribute_model_variant();
ClassDef& attribute_data_product_variant();

ClassDef& model_variant() {
  static ClassDef& d = *new ClassDef(
      newtype_variant_def<ReferenceModelRelationship, 1, &model_variant>("ReferenceModelRelationship_Model"));
  return d;
}
ClassDef& data_product_variant() {
  static ClassDef& d = *new ClassDef(newtype_variant_def<ReferenceModelRelationship, 0, &data_product_variant>(
      "ReferenceModelRelationship_DataProduct"));
  return d;
}
ClassDef& attribute_model_variant() {
  static ClassDef& d = *new ClassDef(newtype_variant_def<ReferenceAttributeRelationship, 1, &attribute_model_variant>(
      "ReferenceAttributeRelationship_Model"));
  return d;
}
ClassDef& attribute_data_product_variant() {
  static ClassDef& d = *new ClassDef(
      newtype_variant_def<ReferenceAttributeRelationship, 0, &attribute_data_product_variant>(
          "ReferenceAttributeRelationship_DataProduct"));
  return d;
}

}  // namespace

ClassDef& Binding<AttributePath>::def() {
  static ClassDef& def = *new ClassDef(record_class<AttributePath, records::param<&AttributePath::values>>(
      "AttributePath", "(path)", {records::readonly_property<&AttributePath::values>("values")}));
  return def;
}

ClassDef& Binding<ModelModelReference>::def() {
  using T = ModelModelReference;
  static ClassDef& def = *new ClassDef(
      record_class<T, records::param<&T::name>>("ModelModelReference", "(name)", {records::property<&T::name>("name")}));
  return def;
}

ClassDef& Binding<DataProductModelReference>::def() {
  using T = DataProductModelReference;
  static ClassDef& def = *new ClassDef(record_class<T, records::param<&T::name>, records::param<&T::output>>(
      "DataProductModelReference", "(name, output)",
      {records::property<&T::name>("name"), records::property<&T::output>("output")}));
  return def;
}

ClassDef& Binding<ModelAttributeReference>::def() {
  using T = ModelAttributeReference;
  static ClassDef& def = *new ClassDef(record_class<T, records::param<&T::attribute>, records::param<&T::name>>(
      "ModelAttributeReference", "(attribute, name)",
      {records::property<&T::attribute>("attribute"), records::property<&T::name>("name")}));
  return def;
}

ClassDef& Binding<DataProductAttributeReference>::def() {
  using T = DataProductAttributeReference;
  static ClassDef& def = *new ClassDef(
      record_class<T, records::param<&T::attribute>, records::param<&T::name>, records::param<&T::output>>(
          "DataProductAttributeReference", "(attribute, name, output)",
          {records::property<&T::attribute>("attribute"), records::property<&T::name>("name"),
           records::property<&T::output>("output")}));
  return def;
}

ClassDef& Binding<ReferenceModelRelationship>::def() {
  static ClassDef& def = *new ClassDef(union_base_def<ReferenceModelRelationship>(
      "ReferenceModelRelationship", {{"DataProduct", &data_product_variant}, {"Model", &model_variant}}));
  return def;
}

ClassDef& Binding<ReferenceModelRelationship>::variant_def(const ReferenceModelRelationship& value) {
  return value.index() == 1 ? model_variant() : data_product_variant();
}

ClassDef& Binding<ReferenceAttributeRelationship>::def() {
  static ClassDef& def = *new ClassDef(union_base_def<ReferenceAttributeRelationship>(
      "ReferenceAttributeRelationship",
      {{"DataProduct", &attribute_data_product_variant}, {"Model", &attribute_model_variant}}));
  return def;
}

ClassDef& Binding<ReferenceAttributeRelationship>::variant_def(const ReferenceAttributeRelationship& value) {
  return value.index() == 1 ? attribute_model_variant() : attribute_data_product_variant();
}

}  // namespace kvt::py
