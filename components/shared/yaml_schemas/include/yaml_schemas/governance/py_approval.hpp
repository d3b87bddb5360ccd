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

