#pragma once
// Python classes UserFunction and UserFunctionCompute of kvt.core.yaml_schemas (read-only).
#include "python_binding/class.hpp"
#include "yaml_schemas/functions/user_function.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::UserFunctionCompute> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::UserFunction> {
  static ClassDef& def();
};
