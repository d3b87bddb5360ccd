#pragma once
// Python classes Model, Models, DataModelReference, ModelMetadata and DataModelVisibility of
// kvt.core.yaml_schemas.
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/models/model.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataModelReference> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ModelMetadata> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataModelVisibility> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Model> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Models> {
  static ClassDef& def();
};

namespace kvt::yaml_schemas {

// For the `models` parameter and property of Manifest: None is absent, a Models object gives a
// copy; anything else is "argument 'models': 'X' object cannot be converted to 'Models'".
py::Result<std::optional<Models>> extract_optional_models(PyObject* obj);

}  // namespace kvt::yaml_schemas
