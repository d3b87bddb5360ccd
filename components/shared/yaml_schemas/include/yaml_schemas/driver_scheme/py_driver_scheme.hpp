#pragma once
// Python class DriverScheme of kvt.core.yaml_schemas: made only by DriverScheme.from_string, with
// read-only name, version and namespace.
#include "python_binding/class.hpp"
#include "yaml_schemas/driver_scheme/driver_scheme.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::driver_scheme::DriverScheme> : kvt::py::Declared<kvt::yaml_schemas::driver_scheme::DriverScheme> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::driver_scheme::DriverScheme>;
