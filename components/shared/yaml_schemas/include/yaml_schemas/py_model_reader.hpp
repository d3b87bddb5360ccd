#pragma once
// Reading models and fields straight from Python dicts (Model.from_dict and the element fields
// of complex data types), with the key names, required keys and unknown-key rules of the YAML
// grammar and the Python-specific value rules of py_value_rules.hpp.
#include <memory>

#include "yaml_schemas/field.hpp"
#include "yaml_schemas/model.hpp"
#include "yaml_schemas/py_read_error.hpp"
#include "yaml_schemas/py_value_rules.hpp"

namespace kvt::yaml_schemas {

// Any object, which must be a mapping.
PyReadResult<Model> model_from_py_dict(PyObject* obj);
// One field from an opened mapping view; keys outside the field's table are ignored.
PyReadResult<Field> field_from_py_dict(pyvalue::MappingView& view);
// A value that must be a mapping, read as a field (for value-type and key-type slots).
PyReadResult<std::unique_ptr<Field>> field_value_from_py(PyObject* obj);

// Nesting bound for fields read from Python: a mapping that contains itself through data types
// would otherwise be followed without end.
inline constexpr int kMaxPyFieldDepth = 128;

}  // namespace kvt::yaml_schemas
