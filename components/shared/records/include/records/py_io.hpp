#pragma once
// The Python entry points: a value to Python values, and a value from a Python value, for every
// declared record, enumeration and union and the primitives.
#include "records/io.hpp"
#include "records/py_enums.hpp"
#include "records/py_record.hpp"
#include "records/py_schema.hpp"
#include "records/py_sink.hpp"
#include "records/py_unions.hpp"

namespace kvt::records {

// Writes `value` as Python values (dicts, lists, str, int, float, bool, None).
template <class T>
py::Result<py::Ref> to_py(const T& value) {
  PySink out;
  (void)Schema<T>::write(out, value);
  return out.finish();
}

template <class T>
PyRead<T> from_py(PyObject* obj) {
  return PySchema<T>::from_py(obj);
}

}  // namespace kvt::records
