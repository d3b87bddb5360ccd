#pragma once
// Python classes Executor, SensorConfiguration, SimpleSensorConfiguration,
// ExpressionSensorConfiguration and SimpleSensorConfigurationWhen of kvt.core.yaml_schemas. The
// four record classes are write-only: a constructor and nothing else; their content shows only in
// the written manifest.
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/executors/executor.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SimpleSensorConfigurationWhen> : kvt::py::Declared<kvt::yaml_schemas::SimpleSensorConfigurationWhen> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::SimpleSensorConfigurationWhen>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SimpleSensorConfiguration> : kvt::py::Declared<kvt::yaml_schemas::SimpleSensorConfiguration> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::SimpleSensorConfiguration>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ExpressionSensorConfiguration> : kvt::py::Declared<kvt::yaml_schemas::ExpressionSensorConfiguration> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ExpressionSensorConfiguration>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SensorConfiguration> : kvt::py::Declared<kvt::yaml_schemas::SensorConfiguration> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::SensorConfiguration>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Executor> : kvt::py::Declared<kvt::yaml_schemas::Executor> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Executor>;
