#pragma once
// The Python class ContextData, which the context getters and the output credentials hand to
// Python (py::wrap); an argument takes one as a typed parameter.
#include "kvt_core/model/context_data.hpp"
#include "python_binding/class.hpp"

template <>
struct kvt::py::Binding<kvt::kvt_core::ContextData> : kvt::py::Declared<kvt::kvt_core::ContextData> {};
extern template struct kvt::py::Declared<kvt::kvt_core::ContextData>;
