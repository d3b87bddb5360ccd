#pragma once
// Python classes Sampling and SamplingMethod of kvt.core.yaml_schemas.
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/models/sampling.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SamplingMethod> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Sampling> {
  static ClassDef& def();
};
