#include "result/try.hpp"
#include "python_binding/args.hpp"
#include "yaml_schemas/common/opaque_config.hpp"

namespace kvt::yaml_schemas {

namespace {

// Deep enough for any configuration, shallow enough for any stack; matches the YAML reader's budget
// so that what is built can be read back.
constexpr int kMaxConfigDepth = nesting::kOpaqueConfigValue;

// "Unsupported type {__name__} for OpaqueConfig"; a failure to read the name is raised instead.
py::PythonError unsupported(PyObject* obj) {
  py::Ref name = py::Ref::steal(PyType_GetName(Py_TYPE(obj)));
  if (!name) return py::PythonError::fetch();
  Py_ssize_t n = 0;
  const char* text = PyUnicode_AsUTF8AndSize(name.get(), &n);
  if (text == nullptr) return py::PythonError::fetch();
  return py::exception_from_message("Unsupported type " + std::string(text, static_cast<size_t>(n)) +
                                    " for OpaqueConfig");
}

py::Result<json::Value> convert(PyObject* obj, int depth);

py::Result<json::Value> convert_sequence(PyObject* obj, int depth) {
  // All items first: the reported length only sizes the first allocation.
  std::vector<py::Ref> items;
  items.reserve(static_cast<size_t>(py::length_hint(obj)));
  py::Ref it = py::Ref::steal(PyObject_GetIter(obj));
  if (!it) {
    PyErr_Clear();
    return py::fail(unsupported(obj));
  }
  while (py::Ref item = py::Ref::steal(PyIter_Next(it.get()))) items.push_back(std::move(item));
  if (PyErr_Occurred()) {
    PyErr_Clear();
    return py::fail(unsupported(obj));
  }
  json::Array out;
  out.reserve(items.size());
  for (const py::Ref& item : items) {
    KVT_TRY_ASSIGN(v, convert(item.get(), depth + 1));
    out.push_back(std::move(v));
  }
  return json::Value(std::move(out));
}

py::Result<json::Value> convert_dict(PyObject* obj, int depth) {
  // Every key is checked before any value is converted.
  std::vector<std::pair<std::string, py::Ref>> entries;
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(obj, &pos, &key, &value)) {
    if (!PyUnicode_Check(key)) return py::fail(unsupported(obj));
    Py_ssize_t n = 0;
    const char* text = PyUnicode_AsUTF8AndSize(key, &n);
    if (text == nullptr) {
      PyErr_Clear();
      return py::fail(unsupported(obj));
    }
    entries.emplace_back(std::string(text, static_cast<size_t>(n)), py::Ref::borrow(value));
  }
  json::Object out;
  out.reserve(entries.size());
  for (auto& [k, v] : entries) {
    KVT_TRY_ASSIGN(converted, convert(v.get(), depth + 1));
    out.insert_or_assign(std::move(k), std::move(converted));
  }
  return json::Value(std::move(out));
}

py::Result<json::Value> convert(PyObject* obj, int depth) {
  if (depth > kMaxConfigDepth)
    return py::fail(py::PythonError(PyExc_RecursionError, "maximum recursion depth exceeded while converting OpaqueConfig"));
  if (obj == Py_None) return json::Value();
  if (PyUnicode_Check(obj)) {
    Py_ssize_t n = 0;
    const char* text = PyUnicode_AsUTF8AndSize(obj, &n);
    if (text != nullptr) return json::Value(std::string_view(text, static_cast<size_t>(n)));
    PyErr_Clear();
  }
  if (auto b = py::Convert<bool>::extract(obj)) return json::Value(*b);
  long v = PyLong_AsLong(obj);
  if (!(v == -1 && PyErr_Occurred())) {
    return json::Value(v);
  }
  PyErr_Clear();
  if (!PyUnicode_Check(obj) && PySequence_Check(obj)) return convert_sequence(obj, depth);
  if (PyDict_Check(obj)) return convert_dict(obj, depth);
  return py::fail(unsupported(obj));
}

// The constructor's `pairs`: a sequence (not a str) of (str, value) tuples, all extracted before
// anything is converted; a later pair with a key already given replaces its value in place.
py::Result<OpaqueConfig> make(const py::Args& args) {
  PyObject* pairs = args[0];
  auto prefixed = [&](py::PythonError e) { return py::fail(py::argument_error(args.name(0), std::move(e))); };
  if (auto s = py::check_sequence(pairs); !s) return prefixed(std::move(s.error()));
  std::vector<std::pair<std::string, py::Ref>> extracted;
  extracted.reserve(static_cast<size_t>(py::length_hint(pairs)));
  auto s = py::for_each_item(pairs, [&](PyObject* item) -> py::Status {
    if (!PyTuple_Check(item)) return py::fail(py::cannot_convert(item, "PyTuple"));
    Py_ssize_t n = PyTuple_Size(item);
    if (n != 2)
      return py::fail(py::value_error("expected tuple of length 2, but got tuple of length " + std::to_string(n)));
    KVT_TRY_ASSIGN(key, py::Convert<std::string>::extract(PyTuple_GetItem(item, 0)));
    extracted.emplace_back(std::move(key), py::Ref::borrow(PyTuple_GetItem(item, 1)));
    return {};
  });
  if (!s) return prefixed(std::move(s.error()));
  json::Object map;
  map.reserve(extracted.size());
  for (auto& [key, value] : extracted) {
    KVT_TRY_ASSIGN(converted, convert(value.get(), 1));
    map.insert_or_assign(std::move(key), std::move(converted));
  }
  return OpaqueConfig{std::move(map)};
}

}  // namespace

py::Result<json::Value> opaque_config_value_from_py(PyObject* obj) { return convert(obj, 1); }

py::Result<py::Ref> wrap_opaque_config(json::Object map) { return py::wrap(OpaqueConfig{std::move(map)}); }

py::Result<json::Object> extract_opaque_config(PyObject* obj) {
  KVT_TRY_ASSIGN(v, py::Convert<OpaqueConfig>::extract(obj));
  return std::move(v.map);
}

}  // namespace kvt::yaml_schemas

namespace kvt::py {

using yaml_schemas::OpaqueConfig;

ClassDef& Binding<OpaqueConfig>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<OpaqueConfig>("OpaqueConfig");
    d.text_signature = "(pairs)";
    d.constructor = &constructor<OpaqueConfig, &yaml_schemas::make>;
    return d;
  }());
  return def;
}

}  // namespace kvt::py
