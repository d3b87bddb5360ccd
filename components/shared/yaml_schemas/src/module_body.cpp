#include "yaml_schemas/module_body.hpp"

#include "yaml_schemas/models/py_models_text.hpp"
#include "yaml_schemas/module_contents.hpp"

namespace kvt::yaml_schemas {

py::Status register_yaml_schemas(PyObject* module) {
  if (auto s = py::register_contents<ModuleContents>(module); !s) return s;
  // Private helpers, not listed in __all__.
  if (auto s = py::add_private_function(module, read_models_yaml_def()); !s) return s;
  return py::add_private_function(module, versions::v20260702::deployment_spec::read_deployment_spec_def());
}

}  // namespace kvt::yaml_schemas
