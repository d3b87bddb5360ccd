#pragma once
// Python classes ManifestInputs, AggregateInput, SourceAlignedInput and the union class Input with
// its variant classes, all read-only; and the conversions the Manifest class uses for its `inputs`
// argument and property.
#include <optional>

#include "python_binding/union.hpp"
#include "yaml_schemas/inputs/inputs.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AggregateInput> : kvt::py::Declared<kvt::yaml_schemas::AggregateInput> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::AggregateInput>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SourceAlignedInput> : kvt::py::Declared<kvt::yaml_schemas::SourceAlignedInput> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::SourceAlignedInput>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ManifestInputs> : kvt::py::Declared<kvt::yaml_schemas::ManifestInputs> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ManifestInputs>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Input> : kvt::py::DeclaredUnion<kvt::yaml_schemas::Input> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::Input>;

