#pragma once
// The entry points: a whole YAML text to a value, a value to YAML text, to a Python value, and a
// value from a Python value.
#include <string>
#include <string_view>

#include "records/py_sink.hpp"
#include "records/schema.hpp"
#include "yaml/emitter.hpp"
#include "yaml/read.hpp"

namespace kvt::records {

// Reads the one document of `text` as a T (see yaml::ReadOptions for the settings).
template <class T>
yaml::Result<T> read_yaml(std::string_view text, const yaml::ReadOptions& options = {}) {
  return yaml::read_document(text, options, [](yaml::Cursor& c) { return Schema<T>::read(c); });
}

// Writes `value` as one YAML document.
template <class T>
yaml::Result<std::string> to_yaml(const T& value) {
  yaml::Emitter out;
  if (!Schema<T>::write(out, value)) return yaml::fail(out.error());
  return out.finish();
}

// Writes `value` as Python values (dicts, lists, str, int, float, bool, None).
template <class T>
py::Result<py::Ref> to_py(const T& value) {
  PySink out;
  (void)Schema<T>::write(out, value);
  return out.finish();
}

template <class T>
PyRead<T> from_py(PyObject* obj) {
  return Schema<T>::from_py(obj);
}

}  // namespace kvt::records
