#pragma once
// Python classes NamedExecutor, OrchestrationConfig and FailureMode of kvt.core.yaml_schemas:
// values that never change after construction (read-only properties).
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/executors/named_executor.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::FailureMode> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::NamedExecutor> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::OrchestrationConfig> {
  static ClassDef& def();
};
