#include "yaml_schemas/relationships/py_references.hpp"

#include "records/python_class.hpp"
#include "records/python_union.hpp"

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

// A reference within this data product (Model) or to another one (DataProduct).
template <>
struct PyUnionOf<yaml_schemas::ReferenceModelRelationship> {
  static constexpr std::string_view name = "ReferenceModelRelationship";
  static constexpr auto variants = std::tuple{tuple_class<0>("DataProduct"), tuple_class<1>("Model")};
};

template <>
struct PyUnionOf<yaml_schemas::ReferenceAttributeRelationship> {
  static constexpr std::string_view name = "ReferenceAttributeRelationship";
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

ClassDef& Binding<AttributePath>::def() { return records::PyClass<AttributePath>::def(); }
ClassDef& Binding<ModelModelReference>::def() { return records::PyClass<ModelModelReference>::def(); }
ClassDef& Binding<DataProductModelReference>::def() { return records::PyClass<DataProductModelReference>::def(); }
ClassDef& Binding<ModelAttributeReference>::def() { return records::PyClass<ModelAttributeReference>::def(); }
ClassDef& Binding<DataProductAttributeReference>::def() {
  return records::PyClass<DataProductAttributeReference>::def();
}

ClassDef& Binding<ReferenceModelRelationship>::def() { return records::PyUnion<ReferenceModelRelationship>::def(); }
ClassDef& Binding<ReferenceModelRelationship>::variant_def(const ReferenceModelRelationship& value) {
  return records::PyUnion<ReferenceModelRelationship>::variant_def(value);
}

ClassDef& Binding<ReferenceAttributeRelationship>::def() { return records::PyUnion<ReferenceAttributeRelationship>::def(); }
ClassDef& Binding<ReferenceAttributeRelationship>::variant_def(const ReferenceAttributeRelationship& value) {
  return records::PyUnion<ReferenceAttributeRelationship>::variant_def(value);
}

}  // namespace kvt::python_binding
