#include "yaml_schemas/relationships/py_references.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/relationships/py_newtype_variant.hpp"

namespace kvt::python_binding {

using yaml_schemas::AttributePath;
using yaml_schemas::DataProductAttributeReference;
using yaml_schemas::DataProductModelReference;
using yaml_schemas::ModelAttributeReference;
using yaml_schemas::ModelModelReference;
using yaml_schemas::ReferenceAttributeRelationship;
using yaml_schemas::ReferenceModelRelationship;

namespace {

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

}  // namespace kvt::python_binding

namespace kvt::records {

using yaml_schemas::AttributePath;
using yaml_schemas::DataProductAttributeReference;
using yaml_schemas::DataProductModelReference;
using yaml_schemas::ModelAttributeReference;
using yaml_schemas::ModelModelReference;

template <>
struct PyClassOf<AttributePath> {
  static constexpr std::string_view name = "AttributePath";
  static constexpr auto params = std::tuple{param<&AttributePath::values>("path")};
  static constexpr auto properties = std::tuple{property<&AttributePath::values>("values").read_only()};
};

template <>
struct PyClassOf<ModelModelReference> {
  using T = ModelModelReference;
  static constexpr std::string_view name = "ModelModelReference";
  static constexpr auto params = std::tuple{param<&T::name>("name")};
  static constexpr auto properties = std::tuple{property<&T::name>("name")};
};

template <>
struct PyClassOf<DataProductModelReference> {
  using T = DataProductModelReference;
  static constexpr std::string_view name = "DataProductModelReference";
  static constexpr auto params = std::tuple{param<&T::name>("name"), param<&T::output>("output")};
  static constexpr auto properties = std::tuple{property<&T::name>("name"), property<&T::output>("output")};
};

template <>
struct PyClassOf<ModelAttributeReference> {
  using T = ModelAttributeReference;
  static constexpr std::string_view name = "ModelAttributeReference";
  static constexpr auto params = std::tuple{param<&T::attribute>("attribute"), param<&T::name>("name")};
  static constexpr auto properties = std::tuple{property<&T::attribute>("attribute"), property<&T::name>("name")};
};

template <>
struct PyClassOf<DataProductAttributeReference> {
  using T = DataProductAttributeReference;
  static constexpr std::string_view name = "DataProductAttributeReference";
  static constexpr auto params =
      std::tuple{param<&T::attribute>("attribute"), param<&T::name>("name"), param<&T::output>("output")};
  static constexpr auto properties =
      std::tuple{property<&T::attribute>("attribute"), property<&T::name>("name"), property<&T::output>("output")};
};

}  // namespace kvt::records

namespace kvt::python_binding {

ClassDef& Binding<AttributePath>::def() { return records::PyClass<AttributePath>::def(); }
ClassDef& Binding<ModelModelReference>::def() { return records::PyClass<ModelModelReference>::def(); }
ClassDef& Binding<DataProductModelReference>::def() { return records::PyClass<DataProductModelReference>::def(); }
ClassDef& Binding<ModelAttributeReference>::def() { return records::PyClass<ModelAttributeReference>::def(); }
ClassDef& Binding<DataProductAttributeReference>::def() {
  return records::PyClass<DataProductAttributeReference>::def();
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

}  // namespace kvt::python_binding
