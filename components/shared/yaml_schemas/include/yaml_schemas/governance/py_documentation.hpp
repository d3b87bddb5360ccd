#pragma once
// Python classes Documentation, AccessInstructions and ExternalAccessInstructions, and the
// conversions the manifest uses for its `documentation` and `access_instructions`.
#include <optional>
#include <vector>

#include "python_binding/class.hpp"
#include "yaml_schemas/governance/documentation.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Documentation> {
  static ClassDef& def();
};
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ExternalAccessInstructions> {
  static ClassDef& def();
};
template <>
struct kvt::py::Binding<kvt::yaml_schemas::AccessInstructions> {
  static ClassDef& def();
};

namespace kvt::yaml_schemas {

// None gives no list; a sequence (not a str) of Documentation objects gives copies.
py::Result<std::optional<std::vector<Documentation>>> extract_documentation_list(PyObject* obj);
// None gives none; an AccessInstructions object gives a copy.
py::Result<std::optional<AccessInstructions>> extract_optional_access_instructions(PyObject* obj);
py::Result<py::Ref> into_py_documentation(const Documentation& value);
py::Result<py::Ref> into_py_access_instructions(const AccessInstructions& value);

}  // namespace kvt::yaml_schemas
