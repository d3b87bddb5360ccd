#pragma once
#include "python_binding/module.hpp"

namespace kvt::semantic_registry {

// The body of kvt.core.semantics; the first failed registration ends it.
py::Status register_semantics_module(PyObject* module);

}  // namespace kvt::semantic_registry
