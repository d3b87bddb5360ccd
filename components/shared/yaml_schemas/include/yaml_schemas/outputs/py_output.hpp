#pragma once
// Python classes Promises, Output (read/write properties) and ManifestOutput (read-only
// properties), and the conversions the Manifest class uses for its `output` argument and property.
#include <optional>

#include "python_binding/class.hpp"
#include "yaml_schemas/outputs/output.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Promises> : kvt::py::Declared<kvt::yaml_schemas::Promises> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Promises>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Output> : kvt::py::Declared<kvt::yaml_schemas::Output> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Output>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ManifestOutput> : kvt::py::Declared<kvt::yaml_schemas::ManifestOutput> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ManifestOutput>;

