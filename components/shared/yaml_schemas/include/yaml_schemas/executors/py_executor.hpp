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
struct kvt::py::Binding<kvt::yaml_schemas::SimpleSensorConfigurationWhen> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SimpleSensorConfiguration> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ExpressionSensorConfiguration> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SensorConfiguration> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Executor> {
  static ClassDef& def();
};
