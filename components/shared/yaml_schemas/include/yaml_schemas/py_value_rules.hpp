#pragma once
// How the record readers of Python values take each kind of value from a Python object: what
// counts as a mapping, a sequence, a text, a boolean and a limit, with the readers' error kinds.
#include <cstdint>
#include <string_view>

#include "python_binding/convert.hpp"
#include "yaml_schemas/py_read_error.hpp"

namespace kvt::yaml_schemas::pyvalue {

// A dict (or subclass), or an instance of collections.abc.Mapping. A failing lookup or instance
// test is reported to the unraisable hook and counts as "not a mapping".
bool is_mapping(PyObject* obj);

// A mapping opened for reading: its key list and value list, walked in step.
class MappingView {
 public:
  // `obj` must pass is_mapping; "unexpected type ... 'Mapping'" otherwise.
  static PyReadResult<MappingView> open(PyObject* obj);

  [[nodiscard]] Py_ssize_t size() const { return size_; }
  // The next key and its value (borrowed from the view's lists), or false at the end.
  bool next(PyObject*& key, PyObject*& value) {
    if (pos_ >= size_) return false;
    key = PyList_GetItem(keys_.get(), pos_);
    value = PyList_GetItem(values_.get(), pos_);
    ++pos_;
    return true;
  }

 private:
  py::Ref keys_, values_;
  Py_ssize_t size_ = 0, pos_ = 0;
};

// A record key: a str, else "dict keys must have type str".
PyReadResult<std::string_view> record_key(PyObject* key);
// A text: a str, else "unexpected type ... 'PyString'".
PyReadResult<std::string_view> text(PyObject* obj);
// The truth value of any object.
PyReadResult<bool> truth(PyObject* obj);
// A non-zero unsigned 64-bit count: ints directly, other objects through __index__; 0 gives
// "invalid value: integer `0`, expected a nonzero u64".
PyReadResult<std::uint64_t> nonzero_u64(PyObject* obj);

// Calls `each(item)` for every item of a list-valued key: a list, tuple or
// collections.abc.Sequence instance (a str gives its one-character strings), or the items of a
// set or frozenset; anything else is "unexpected type ... 'Sequence'".
template <class F>
PyReadResult<void> for_each_item(PyObject* obj, F&& each);

bool is_sequence(PyObject* obj);

template <class F>
PyReadResult<void> for_each_item(PyObject* obj, F&& each) {
  if (is_sequence(obj)) {
    Py_ssize_t n = PySequence_Size(obj);
    if (n < 0) return std::unexpected(py::PythonError::fetch());
    for (Py_ssize_t i = 0; i < n; ++i) {
      py::Ref item = py::Ref::steal(PySequence_GetItem(obj, i));
      if (!item) return std::unexpected(py::PythonError::fetch());
      if (auto s = each(item.get()); !s) return s;
    }
    return {};
  }
  if (PyAnySet_Check(obj)) {
    py::Ref it = py::Ref::steal(PyObject_GetIter(obj));
    if (!it) return std::unexpected(py::PythonError::fetch());
    while (py::Ref item = py::Ref::steal(PyIter_Next(it.get()))) {
      if (auto s = each(item.get()); !s) return s;
    }
    if (PyErr_Occurred()) return std::unexpected(py::PythonError::fetch());
    return {};
  }
  return std::unexpected(wrong_type(obj, "Sequence"));
}

}  // namespace kvt::yaml_schemas::pyvalue
