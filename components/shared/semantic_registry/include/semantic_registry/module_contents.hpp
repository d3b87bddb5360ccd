#pragma once
// The contents of kvt.core.semantics, in the order of its __all__: the one list that the module's
// body registers and the build-time description of its classes walks.
#include "python_binding/module_contents.hpp"
#include "semantic_registry/python.hpp"

namespace kvt::semantic_registry {

// The first failed registration ends the body.
using ModuleContents = py::InOrder<py::Classes<Aggregation, Cardinality, Join, FlatModel, FlatDimension, FlatMetric,
                                               FlatRegistry, RoleView, FieldDefView, SemanticModelView,
                                               SemanticRegistryView>,
                                   py::Functions<&nested_to_flat_def, &nested_to_flat_json_def>>;

}  // namespace kvt::semantic_registry
