#pragma once
#include "python_binding/module.hpp"

namespace kvt::yaml_schemas {

// The body of kvt.core.yaml_schemas: every schema class, function and constant, in their fixed
// order; the first failed registration ends it.
py::Status register_yaml_schemas(PyObject* module);

}  // namespace kvt::yaml_schemas
