#pragma once
// Python classes of the reference records (AttributePath, ModelModelReference, ...) and of the two
// reference selectors, whose variant classes `X_DataProduct` and `X_Model` hold one record.
#include "python_binding/union.hpp"
#include "yaml_schemas/relationships/references.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AttributePath> {
  static ClassDef& def();
};
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ModelModelReference> {
  static ClassDef& def();
};
template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataProductModelReference> {
  static ClassDef& def();
};
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ModelAttributeReference> {
  static ClassDef& def();
};
template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataProductAttributeReference> {
  static ClassDef& def();
};
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ReferenceModelRelationship> {
  static ClassDef& def();
  static ClassDef& variant_def(const kvt::yaml_schemas::ReferenceModelRelationship& value);
};
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ReferenceAttributeRelationship> {
  static ClassDef& def();
  static ClassDef& variant_def(const kvt::yaml_schemas::ReferenceAttributeRelationship& value);
};
