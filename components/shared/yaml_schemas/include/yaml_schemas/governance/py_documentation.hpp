/*
 * Attaches the three documentation records to the Python binding layer, each Binding taking its
 * whole behaviour from Declared. Because of the extern template lines, Declared's non-inline
 * members come from one explicit instantiation per record; a record added here needs its own, or
 * linking fails.
 */
#pragma once
// Python classes Documentation, AccessInstructions and ExternalAccessInstructions, and the
// conversions the manifest uses for its `documentation` and `access_instructions`.
#include <optional>
#include <vector>

#include "python_binding/class.hpp"
#include "yaml_schemas/governance/documentation.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Documentation> : kvt::py::Declared<kvt::yaml_schemas::Documentation> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Documentation>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ExternalAccessInstructions> : kvt::py::Declared<kvt::yaml_schemas::ExternalAccessInstructions> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ExternalAccessInstructions>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::AccessInstructions> : kvt::py::Declared<kvt::yaml_schemas::AccessInstructions> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::AccessInstructions>;

