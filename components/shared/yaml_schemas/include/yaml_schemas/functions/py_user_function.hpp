/*
 * Binds the two user-function records to Python by inheriting Declared; the extern template lines
 * leave its non-inline members to a single explicit instantiation, which the program must link.
 */
#pragma once
// Python classes UserFunction and UserFunctionCompute of kvt.core.yaml_schemas (read-only).
#include "python_binding/class.hpp"
#include "yaml_schemas/functions/user_function.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::UserFunctionCompute> : kvt::py::Declared<kvt::yaml_schemas::UserFunctionCompute> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::UserFunctionCompute>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::UserFunction> : kvt::py::Declared<kvt::yaml_schemas::UserFunction> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::UserFunction>;
