#pragma once
#include "python_binding/class.hpp"
#include "yaml_schemas/manifest_version.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ManifestVersion> {
  static ClassDef& def();
};
