#pragma once
// The Python side of Limit: its class (no constructor, no properties; made by the sampling's
// getter) and its reading from Python values: an int (bool included) or any object with an
// integer index, converted by the interpreter (its own error on a negative or too large value); 0
// fails as in YAML.
#include "python_binding/class.hpp"
#include "records/py_schema.hpp"
#include "yaml_schemas/common/limit.hpp"

namespace kvt::yaml_schemas {

// A new Python Limit holding `limit` (the sampling record's getter).
py::Result<py::Ref> wrap_limit(Limit limit);

}  // namespace kvt::yaml_schemas

template <>
struct kvt::records::PyCodec<kvt::records::Schema<kvt::yaml_schemas::Limit>> {
  static PyRead<yaml_schemas::Limit> from_py(PyObject* obj);
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Limit> : kvt::py::Declared<kvt::yaml_schemas::Limit> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Limit>;
