#include "semantic_registry/module_body.hpp"

#include "semantic_registry/python.hpp"

namespace kvt::semantic_registry {

py::Status register_semantics_module(PyObject* module) {
  // The order is the module's __all__; the first failure ends the body.
  for (py::Status (*add)(PyObject*) : {
           &py::register_class<Aggregation>,
           &py::register_class<Cardinality>,
           &py::register_class<Join>,
           &py::register_class<FlatModel>,
           &py::register_class<FlatDimension>,
           &py::register_class<FlatMetric>,
           &py::register_class<FlatRegistry>,
           &py::register_class<RoleView>,
           &py::register_class<FieldDefView>,
           &py::register_class<SemanticModelView>,
           &py::register_class<SemanticRegistryView>,
       }) {
    if (auto s = add(module); !s) return s;
  }
  if (auto s = py::register_function(module, nested_to_flat_def()); !s) return s;
  return py::register_function(module, nested_to_flat_json_def());
}

}  // namespace kvt::semantic_registry
