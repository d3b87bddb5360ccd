#pragma once
// A field as plain Python values: a dict with the keys of the file form.
#include "yaml_schemas/field.hpp"
#include "yaml_schemas/py_read.hpp"

namespace kvt::yaml_schemas {

// Reads one field from an opened mapping: "data-type" is required, other keys of the record are
// read, unknown keys are skipped unread.
PyRead<Field> field_from_py_dict(const PyMappingView& view);
// Opens `value` as a mapping (WrongType "... to 'Mapping'" otherwise) and reads one field from it.
PyRead<Field> field_value_from_py(PyObject* value);

// The dict form of a field: its keys in written order, each only when set.
py::Result<py::Ref> field_to_py_dict(const Field& field);

}  // namespace kvt::yaml_schemas
