/*
 * Gives ManifestVersion its Python binding by inheriting Declared, whose explicit instantiation
 * belongs in one source file.
 */
#pragma once
#include "python_binding/class.hpp"
#include "yaml_schemas/manifest_version.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ManifestVersion> : kvt::py::Declared<kvt::yaml_schemas::ManifestVersion> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ManifestVersion>;
