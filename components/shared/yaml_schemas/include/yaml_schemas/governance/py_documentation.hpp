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

namespace kvt::yaml_schemas {

// None gives no list; a sequence (not a str) of Documentation objects gives copies.
py::Result<std::optional<std::vector<Documentation>>> extract_documentation_list(PyObject* obj);
// None gives none; an AccessInstructions object gives a copy.
py::Result<std::optional<AccessInstructions>> extract_optional_access_instructions(PyObject* obj);
py::Result<py::Ref> into_py_documentation(const Documentation& value);
py::Result<py::Ref> into_py_access_instructions(const AccessInstructions& value);

}  // namespace kvt::yaml_schemas
