#pragma once
// The Python class ContextData and the conversions other components use to hand one to Python
// (the context getters, the output credentials) and to take one from an argument (the driver
// configuration functions, the verification context).
#include <string_view>

#include "kvt_core/model/context_data.hpp"
#include "python_binding/class.hpp"

template <>
struct kvt::py::Binding<kvt::kvt_core::ContextData> {
  static ClassDef& def();
};

namespace kvt::kvt_core {

// A new ContextData object holding `value` (record and attributes).
py::Result<py::Ref> context_data_into_py(ContextData value);
// A copy of the value held by a ContextData argument; another object raises
// TypeError "argument '{name}': '{type}' object cannot be converted to 'ContextData'".
py::Result<ContextData> extract_context_data(PyObject* obj, std::string_view argument);

}  // namespace kvt::kvt_core
