#pragma once
#include "python_binding/module.hpp"

namespace kvt::yaml_schemas {

// `_read_models_yaml(text, tracked=False)`: a models.yaml text read into a Models object, or
// ValueError with the reader's message (the key-path form when `tracked`). A private helper of
// kvt.core.yaml_schemas for tests, fuzzing and benchmarks; the launch reads models.yaml itself.
PyMethodDef& read_models_yaml_def();

}  // namespace kvt::yaml_schemas
