#pragma once
// Reading models and fields straight from Python dicts (Model.from_dict and the element fields
// of complex data types), with the key names, required keys and unknown-key rules of the YAML
// grammar and the Python value rules of records/py_read.hpp.
#include <memory>

#include "records/py_read.hpp"
#include "yaml_schemas/field.hpp"
#include "yaml_schemas/model.hpp"

namespace kvt::yaml_schemas {

// Any object, which must be a mapping.
records::PyRead<Model> model_from_py_dict(PyObject* obj);
// One field from an opened mapping view; keys outside the field's table are ignored.
records::PyRead<Field> field_from_py_dict(records::MappingView& view);
// A value that must be a mapping, read as a field (for value-type and key-type slots).
records::PyRead<std::unique_ptr<Field>> field_value_from_py(PyObject* obj);

// Nesting bound for fields read from Python: a mapping that contains itself through data types
// would otherwise be followed without end.
inline constexpr int kMaxPyFieldDepth = 128;

}  // namespace kvt::yaml_schemas
