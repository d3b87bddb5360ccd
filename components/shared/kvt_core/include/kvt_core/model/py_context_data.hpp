#pragma once
// The Python class ContextData and the conversion other components use to hand one to Python
// (the context getters, the output credentials); an argument takes one as a typed parameter.
#include "kvt_core/model/context_data.hpp"
#include "python_binding/class.hpp"

template <>
struct kvt::py::Binding<kvt::kvt_core::ContextData> : kvt::py::Declared<kvt::kvt_core::ContextData> {};
extern template struct kvt::py::Declared<kvt::kvt_core::ContextData>;

namespace kvt::kvt_core {

// A new ContextData object holding `value` (record and attributes).
py::Result<py::Ref> context_data_into_py(ContextData value);

}  // namespace kvt::kvt_core
