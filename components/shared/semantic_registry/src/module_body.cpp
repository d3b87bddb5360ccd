/*
 * Registers what ModuleContents lists on the given Python module and returns the resulting status.
 */
#include "semantic_registry/module_body.hpp"

#include "semantic_registry/module_contents.hpp"

namespace kvt::semantic_registry {

py::Status register_semantics_module(PyObject* module) { return py::register_contents<ModuleContents>(module); }

}  // namespace kvt::semantic_registry
