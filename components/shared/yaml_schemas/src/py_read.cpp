/*
 * Provides the basic steps for reading Python values: telling mappings and sequences apart, taking
 * a mapping's entries as two lists, and viewing str text as UTF-8. Failures travel as PyReadError,
 * which holds either a kind with its text or a Python exception already raised, and into_python
 * turns it into an exception at the end. The two abstract classes are cached in process-wide
 * pointers, and like the other Python calls here this needs the interpreter lock held.
 */
#include "yaml_schemas/py_read.hpp"

#include <algorithm>

#include "python_binding/convert.hpp"

namespace kvt::yaml_schemas {

namespace {

// collections.abc.<name>, looked up once per process and kept.
PyRead<PyObject*> abc_class(const char* name, PyObject*& cache) {
  // Only a successful lookup fills the cache, so a failed import is tried again on the next call.
  if (cache != nullptr) return cache;
  py::Ref module = py::Ref::steal(PyImport_ImportModule("collections.abc"));
  if (!module) return read_fail(PyReadError::fetched());
  PyObject* cls = PyObject_GetAttrString(module.get(), name);
  if (cls == nullptr) return read_fail(PyReadError::fetched());
  // The cache keeps the new reference from PyObject_GetAttrString and never releases it, so the
  // class stays alive for later calls. Callers borrow it and must not decrement it.
  cache = cls;
  return cache;
}

PyRead<bool> is_instance_of_abc(PyObject* value, const char* name, PyObject*& cache) {
  auto cls = abc_class(name, cache);
  if (!cls) return read_fail(std::move(cls.error()));
  // May run Python code through the class's __instancecheck__, so it can raise: -1 is an error,
  // not a "no".
  int r = PyObject_IsInstance(value, *cls);
  if (r < 0) return read_fail(PyReadError::fetched());
  return r == 1;
}

PyObject* g_mapping = nullptr;
PyObject* g_sequence = nullptr;

}  // namespace

PyReadError PyReadError::unsupported_type(PyObject* value) {
  return {Kind::UnsupportedType, "unsupported type " + py::type_name(value)};
}

// For a value of type int and a wanted "Mapping" the text is: unexpected type: 'int' object cannot
// be converted to 'Mapping'.
PyReadError PyReadError::wrong_type(PyObject* value, std::string_view wanted) {
  std::string text = "unexpected type: '" + py::type_name(value) + "' object cannot be converted to '";
  text.append(wanted);
  text += '\'';
  return {Kind::WrongType, std::move(text)};
}

PyReadError PyReadError::sequence_length(std::size_t expected, std::size_t found) {
  return {Kind::SequenceLength,
          "expected sequence of length " + std::to_string(expected) + ", got " + std::to_string(found)};
}

// A kept Python exception takes precedence over the stored text.
std::string PyReadError::text() const { return exception_ ? exception_->text() : text_; }

// Uses up the error, hence the && qualifier: the text or exception is moved out. The kind picks
// the Python class, with wrong types and keys becoming TypeError and wrong sizes ValueError.
py::PythonError PyReadError::into_python() && {
  switch (kind_) {
    case Kind::Message: return py::exception_from_message(std::move(text_));
    case Kind::UnsupportedType:
    case Kind::WrongType:
    case Kind::NonTextKey:
    case Kind::NotStrOrMapping: return py::type_error(std::move(text_));
    case Kind::SequenceLength:
    case Kind::EnumMappingSize:
    case Kind::CharLength: return py::value_error(std::move(text_));
    // Leaves the switch for the dereference below, so an error of this kind must hold an
    // exception.
    case Kind::PythonException: break;
  }
  return std::move(*exception_);
}

PyRead<bool> is_mapping(PyObject* value) {
  // A dict is answered at once, without the import or the slower instance check.
  if (PyDict_Check(value)) return true;
  return is_instance_of_abc(value, "Mapping", g_mapping);
}

PyRead<bool> is_abc_sequence(PyObject* value) { return is_instance_of_abc(value, "Sequence", g_sequence); }

PyRead<PyMappingView> PyMappingView::open(PyObject* value) {
  auto mapping = is_mapping(value);
  if (!mapping) return read_fail(std::move(mapping.error()));
  if (!*mapping) return read_fail(PyReadError::wrong_type(value, "Mapping"));
  PyMappingView view;
  // The view owns both lists. They are snapshots, so Python code that changes the mapping during
  // the read does not disturb the walk, and the borrowed items stay alive as long as the view.
  view.keys_ = py::Ref::steal(PyMapping_Keys(value));
  if (!view.keys_) return read_fail(PyReadError::fetched());
  view.values_ = py::Ref::steal(PyMapping_Values(value));
  if (!view.values_) return read_fail(PyReadError::fetched());
  if (!PyList_Check(view.keys_.get()) || !PyList_Check(view.values_.get()))
    return read_fail(PyReadError::from_python(py::type_error("mapping keys() and values() must give lists")));
  // Entries are paired by index, and a custom mapping may give lists of different lengths. With 3
  // keys and 2 values only 2 entries are read, which keeps both indexes in range.
  view.size_ = std::min(PyList_Size(view.keys_.get()), PyList_Size(view.values_.get()));
  return view;
}

// The index must be below the view's size. The text points into the key object, which the key list
// keeps alive, so it must not outlive the view.
PyRead<std::string_view> PyMappingView::key_text(Py_ssize_t i) const {
  PyObject* k = key(i);
  if (!PyUnicode_Check(k)) return read_fail(PyReadError::non_text_key());
  return py_text(k);
}

// The buffer is cached inside the str object, so the view is valid only while that object lives.
// The length is passed on because the text may contain NUL characters. Lone surrogates cannot be
// encoded and come back as an error.
PyRead<std::string_view> py_text(PyObject* str) {
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(str, &n);
  if (p == nullptr) return read_fail(PyReadError::fetched());
  return std::string_view(p, static_cast<std::size_t>(n));
}

}  // namespace kvt::yaml_schemas
