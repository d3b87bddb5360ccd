#include "semantic_registry/module_body.hpp"

namespace kvt::semantic_registry {

py::Status register_semantics_module(PyObject*) {
  // Aggregation, Cardinality, Join, FlatModel, FlatDimension, FlatMetric, FlatRegistry, Role,
  // FieldDef, SemanticModel, SemanticRegistry, nested_to_flat, nested_to_flat_json.
  return {};
}

}  // namespace kvt::semantic_registry
