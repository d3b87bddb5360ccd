#pragma once
// The data-type conversions from and to plain Python values that the field and model readers and
// writers call for `data-type` values (the YAML ones are in data_type_yaml.hpp), and the Python
// forms of the data-type codecs (data_type_schema.hpp).
#include <cstdint>
#include <vector>

#include "python_binding/error.hpp"
#include "records/py_read.hpp"
#include "records/py_schema.hpp"
#include "yaml_schemas/data_types/data_type.hpp"
#include "yaml_schemas/data_types/data_type_schema.hpp"

namespace kvt::yaml_schemas {

// A data type read from a Python value.
records::PyRead<DataType> data_type_from_py(PyObject* obj);
// The dict form of a data type.
py::Result<py::Ref> data_type_to_py(const DataType& t);

}  // namespace kvt::yaml_schemas

namespace kvt::records {

template <>
struct PyCodec<yaml_schemas::UsizeParameter> {
  static PyRead<std::uint64_t> from_py(PyObject* obj);
};

template <>
struct PyCodec<yaml_schemas::U8Parameter> {
  static PyRead<std::uint8_t> from_py(PyObject* obj);
};

template <>
struct PyCodec<yaml_schemas::StructFieldsCodec> {
  static PyRead<std::vector<yaml_schemas::Field>> from_py(PyObject* obj);
};

template <>
struct PyCodec<Schema<yaml_schemas::DataType>> {
  static PyRead<yaml_schemas::DataType> from_py(PyObject* obj) { return yaml_schemas::data_type_from_py(obj); }
};

}  // namespace kvt::records
