#pragma once
// The Python class Manifest of kvt.core.yaml_schemas: a value holder over the manifest record,
// built field by field, each field a copying property, written back with to_dict and to_yaml.
#include "python_binding/class.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::versions::v20260702::manifest::Manifest> : kvt::py::Declared<kvt::yaml_schemas::versions::v20260702::manifest::Manifest> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::versions::v20260702::manifest::Manifest>;
