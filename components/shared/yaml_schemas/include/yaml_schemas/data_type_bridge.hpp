#pragma once
// The data-type conversions the field and model readers and writers call for `data-type` values.
#include "python_binding/error.hpp"
#include "yaml_schemas/data_type.hpp"
#include "yaml_schemas/py_read_error.hpp"

namespace kvt::yaml_schemas {

// A data type read from a Python value.
PyReadResult<DataType> data_type_from_py(PyObject* obj);
// The dict form of a data type.
py::Result<py::Ref> data_type_to_py(const DataType& t);

}  // namespace kvt::yaml_schemas
