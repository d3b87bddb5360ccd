#pragma once
// The data-type conversions from and to plain Python values that the field and model readers and
// writers call for `data-type` values (the YAML ones are in data_type_yaml.hpp).
#include "python_binding/error.hpp"
#include "records/py_read.hpp"
#include "yaml_schemas/data_types/data_type.hpp"

namespace kvt::yaml_schemas {

// A data type read from a Python value.
records::PyRead<DataType> data_type_from_py(PyObject* obj);
// The dict form of a data type.
py::Result<py::Ref> data_type_to_py(const DataType& t);

}  // namespace kvt::yaml_schemas
