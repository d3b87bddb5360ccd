/*
 * Registers the entries listed by ModuleContents on the given Python module and returns the
 * status.
 */
#include "yaml_schemas/module_body.hpp"

#include "yaml_schemas/module_contents.hpp"

namespace kvt::yaml_schemas {

py::Status register_yaml_schemas(PyObject* module) {
  return py::register_contents<ModuleContents>(module);
}

}  // namespace kvt::yaml_schemas
