#pragma once
// Python classes ApprovalConfig and AccessControlConfig, and the conversions the output classes
// use for their `approval` and `access_control` arguments and properties.
#include <optional>

#include "python_binding/class.hpp"
#include "yaml_schemas/governance/approval.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ApprovalConfig> : kvt::py::Declared<kvt::yaml_schemas::ApprovalConfig> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ApprovalConfig>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AccessControlConfig> : kvt::py::Declared<kvt::yaml_schemas::AccessControlConfig> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::AccessControlConfig>;

namespace kvt::yaml_schemas {

// None gives no configuration; an object of the class a copy of its value; anything else the
// TypeError "argument 'approval': 'T' object cannot be converted to 'ApprovalConfig'" (and
// 'access_control', 'AccessControlConfig').
py::Result<std::optional<ApprovalConfig>> extract_optional_approval_config(PyObject* obj);
py::Result<std::optional<AccessControlConfig>> extract_optional_access_control_config(PyObject* obj);

// A new object holding the value; None for no value.
py::Result<py::Ref> into_py_approval_config(const std::optional<ApprovalConfig>& value);
py::Result<py::Ref> access_control_config_into_py(const AccessControlConfig& value);

}  // namespace kvt::yaml_schemas
