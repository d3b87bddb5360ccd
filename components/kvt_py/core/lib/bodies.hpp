#pragma once
#include "python_binding/module.hpp"

namespace kvt::kvt_py {

// The module bodies; the order of registrations in each is the module's __all__.
py::Status bindings_body(PyObject* module);
py::Status modeling_body(PyObject* module);

}  // namespace kvt::kvt_py
