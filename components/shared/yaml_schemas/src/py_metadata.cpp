/*
 * Turns a Python dict of strings into an ordered string map, naming the caller's argument in each
 * error.
 */
#include "yaml_schemas/py_metadata.hpp"

namespace kvt::yaml_schemas {

py::Result<OrderedMap<std::string>> extract_string_map(PyObject* obj, std::string_view argument) {
  if (!PyDict_Check(obj)) return py::fail(py::argument_error(argument, py::cannot_convert(obj, "PyDict")));
  OrderedMap<std::string> out;
  out.reserve(static_cast<size_t>(PyDict_Size(obj)));
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  // PyDict_Next lends key and value without giving ownership, so both texts are copied into
  // std::string. One entry that is not a string fails the whole conversion.
  while (PyDict_Next(obj, &pos, &key, &value)) {
    auto k = py::extract_str_view(key);
    if (!k) return py::fail(py::argument_error(argument, std::move(k.error())));
    auto v = py::extract_str_view(value);
    if (!v) return py::fail(py::argument_error(argument, std::move(v.error())));
    out.insert_or_assign(std::string(*k), std::string(*v));
  }
  return out;
}

}  // namespace kvt::yaml_schemas
