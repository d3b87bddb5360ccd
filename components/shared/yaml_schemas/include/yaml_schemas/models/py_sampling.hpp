#pragma once
// Python classes Sampling and SamplingMethod of kvt.core.yaml_schemas.
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/models/sampling.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SamplingMethod> {
  static constexpr std::array<std::string_view, 3> members = {"Disabled", "Head", "Random"};
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Sampling> {
  static ClassDef& def();
};
