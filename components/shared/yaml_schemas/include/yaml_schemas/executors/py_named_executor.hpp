/*
 * Connects three types to the Python layer: each Binding specialization inherits Declared for its
 * type, and the extern template line after it stops including files from instantiating that base
 * implicitly, so one source file must hold the explicit instantiation or linking fails.
 */
#pragma once
// Python classes NamedExecutor, OrchestrationConfig and FailureMode of kvt.core.yaml_schemas:
// values that never change after construction (read-only properties).
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/executors/named_executor.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::FailureMode> : kvt::py::Declared<kvt::yaml_schemas::FailureMode> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::FailureMode>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::NamedExecutor> : kvt::py::Declared<kvt::yaml_schemas::NamedExecutor> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::NamedExecutor>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::OrchestrationConfig> : kvt::py::Declared<kvt::yaml_schemas::OrchestrationConfig> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::OrchestrationConfig>;
