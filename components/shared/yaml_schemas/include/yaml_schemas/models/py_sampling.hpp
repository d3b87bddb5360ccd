/*
 * Hooks both sampling types into the Python binding layer: each Binding inherits everything from
 * Declared, and the extern declarations keep including files from instantiating its non-inline
 * members themselves.
 */
#pragma once
// Python classes Sampling and SamplingMethod of kvt.core.yaml_schemas.
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/models/sampling.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SamplingMethod> : kvt::py::Declared<kvt::yaml_schemas::SamplingMethod> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::SamplingMethod>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Sampling> : kvt::py::Declared<kvt::yaml_schemas::Sampling> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Sampling>;
