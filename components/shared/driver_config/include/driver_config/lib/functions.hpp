#pragma once
// The sixteen Python functions that turn a ContextData into a driver's configuration dict.
#include "python_binding/module.hpp"

namespace kvt::driver_config {

// Registers the functions in `module`, in the module's order; every registration runs and the
// first failure is reported.
py::Status register_driver_config_functions(PyObject* module);

}  // namespace kvt::driver_config
