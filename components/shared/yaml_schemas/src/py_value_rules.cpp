/*
 * Holds the rules for reading plain Python values, with refusals built directly as Python
 * exceptions. The first part makes the shared TypeError and ValueError texts; the second tests for
 * mappings and sequences, opens mappings, and reads keys, text, truth values and nonzero integers.
 * When a C API call fails, the pending exception is fetched into the result. The type tests are
 * the exception: they return a plain bool, so they report the failure and answer false.
 */
#include "yaml_schemas/py_value_rules.hpp"

#include <algorithm>
#include <string>

#include "decode_errors/messages.hpp"

namespace kvt::yaml_schemas {

// `kind` is the wanted type as it should appear in the message, such as "Mapping" or "PyString".
PyReadError wrong_type(PyObject* obj, std::string_view kind) {
  std::string text = "unexpected type: '";
  text += py::type_name(obj);
  text += "' object cannot be converted to '";
  text.append(kind);
  text += "'";
  return py::type_error(std::move(text));
}
PyReadError non_text_key() { return py::type_error("dict keys must have type str"); }
PyReadError not_str_or_mapping() { return py::type_error("expected either a str or dict for enum"); }
PyReadError enum_mapping_size() { return py::value_error("expected tagged enum dict to have exactly 1 key"); }
PyReadError unsupported_type(PyObject* obj) { return py::type_error("unsupported type " + py::type_name(obj)); }

}  // namespace kvt::yaml_schemas

namespace kvt::yaml_schemas::pyvalue {

namespace {

// collections.abc.Mapping or .Sequence, looked up once and kept for the process.
PyObject* abstract_class(const char* name, PyObject*& cache) {
  if (cache != nullptr) return cache;
  py::Ref module = py::Ref::steal(PyImport_ImportModule("collections.abc"));
  if (!module) return nullptr;
  // On failure this stores null, so the next call looks the class up again. On success the cache
  // owns the reference for good.
  cache = PyObject_GetAttrString(module.get(), name);
  return cache;
}

bool is_instance_of_abstract(PyObject* obj, const char* name, PyObject*& cache) {
  PyObject* cls = abstract_class(name, cache);
  if (cls == nullptr) {
    // A bool has no room for an error, so the exception is reported through Python's unraisable
    // hook. That also clears it; left pending, it would surface in some later, unrelated call.
    PyErr_WriteUnraisable(obj);
    return false;
  }
  int r = PyObject_IsInstance(obj, cls);
  if (r < 0) {
    PyErr_WriteUnraisable(obj);
    return false;
  }
  return r == 1;
}

PyObject* mapping_class = nullptr;
PyObject* sequence_class = nullptr;

}  // namespace

// Dict and its subclasses are accepted without touching collections.abc. Other objects count if
// they derive from or are registered with Mapping.
bool is_mapping(PyObject* obj) {
  if (PyDict_Check(obj)) return true;
  return is_instance_of_abstract(obj, "Mapping", mapping_class);
}

// Also true for str and bytes, which are registered as Sequence, so callers that treat those as
// scalars must test for them first.
bool is_sequence(PyObject* obj) {
  if (PyList_Check(obj) || PyTuple_Check(obj)) return true;
  return is_instance_of_abstract(obj, "Sequence", sequence_class);
}

// The view keeps its own key and value lists, so later changes to the mapping do not affect an
// open view.
PyReadResult<MappingView> MappingView::open(PyObject* obj) {
  if (!is_mapping(obj)) return std::unexpected(wrong_type(obj, "Mapping"));
  MappingView v;
  // PyMapping_Keys and PyMapping_Values give lists on every supported Python version.
  v.keys_ = py::Ref::steal(PyMapping_Keys(obj));
  if (!v.keys_) return std::unexpected(py::PythonError::fetch());
  v.values_ = py::Ref::steal(PyMapping_Values(obj));
  if (!v.values_) return std::unexpected(py::PythonError::fetch());
  v.size_ = PyMapping_Size(obj);
  // A custom __len__ can raise, which shows as -1. This has to be caught before the minimum below,
  // which would otherwise take -1 as the size.
  if (v.size_ < 0) return std::unexpected(py::PythonError::fetch());
  // A mapping whose lists disagree with its length is read only as far as both lists go.
  if (!PyList_Check(v.keys_.get()) || !PyList_Check(v.values_.get()))
    return std::unexpected(py::type_error("mapping keys and values must be lists"));
  // With a reported length of 5 and lists of 3 and 4 items, 3 entries are read.
  v.size_ = std::min({v.size_, PyList_Size(v.keys_.get()), PyList_Size(v.values_.get())});
  return v;
}

// Differs from text() only in the error for a non-str. In both, the view borrows the str object's
// cached UTF-8 and must not outlive that object.
PyReadResult<std::string_view> record_key(PyObject* key) {
  if (!PyUnicode_Check(key)) return std::unexpected(non_text_key());
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(key, &n);
  if (p == nullptr) return std::unexpected(py::PythonError::fetch());
  return std::string_view(p, static_cast<size_t>(n));
}

PyReadResult<std::string_view> text(PyObject* obj) {
  if (!PyUnicode_Check(obj)) return std::unexpected(wrong_type(obj, "PyString"));
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(obj, &n);
  if (p == nullptr) return std::unexpected(py::PythonError::fetch());
  return std::string_view(p, static_cast<size_t>(n));
}

PyReadResult<bool> truth(PyObject* obj) {
  int t = PyObject_IsTrue(obj);
  if (t < 0) return std::unexpected(py::PythonError::fetch());
  return t == 1;
}

// Accepts ints and objects with __index__, so a float is refused instead of being cut to an
// integer. Negative values and those above 2^64 - 1 fail with Python's own exception. True is an
// int in Python and reads as 1.
PyReadResult<std::uint64_t> nonzero_u64(PyObject* obj) {
  unsigned long long v = 0;
  if (PyLong_Check(obj)) {
    v = PyLong_AsUnsignedLongLong(obj);
  } else {
    py::Ref index = py::Ref::steal(PyNumber_Index(obj));
    if (!index) return std::unexpected(py::PythonError::fetch());
    v = PyLong_AsUnsignedLongLong(index.get());
  }
  // The error mark equals the valid value 18446744073709551615, so only a pending exception tells
  // the two apart.
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return std::unexpected(py::PythonError::fetch());
  if (v == 0)
    return std::unexpected(read_message(decode::invalid_value(decode::Found::unsigned_integer(0), "a nonzero u64")));
  return v;
}

}  // namespace kvt::yaml_schemas::pyvalue
