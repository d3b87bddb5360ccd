#pragma once
// Data types as plain Python values: a primitive type is its name (a str), a complex type a
// one-entry dict {variant key: body}, with the keys of the file form ("value-type", "key-type").
#include "yaml_schemas/data_type.hpp"
#include "yaml_schemas/py_read.hpp"

namespace kvt::yaml_schemas {

// Reads one data type from a Python value (a str naming a primitive type, or a mapping whose
// first key names a complex variant). Nested fields are read by field_value_from_py.
PyRead<DataType> data_type_from_py(PyObject* value);

// The dict form: a new str or one-entry dict. Nested fields are written by field_to_py_dict.
py::Result<py::Ref> data_type_to_py(const DataType& type);

}  // namespace kvt::yaml_schemas
