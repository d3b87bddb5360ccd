#pragma once
// Reading schema records from plain Python values (dicts, lists, strings, numbers), as
// Model.from_dict does: the shared error value, whose kind fixes the Python exception it becomes,
// and the mapping view through which records walk a mapping's keys and values in step.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "python_binding/error.hpp"

namespace kvt::yaml_schemas {

class PyReadError {
 public:
  enum class Kind {
    Message,          // a finished text (missing, duplicate or unknown key or variant, invalid type
                      // or value): raised as Exception
    UnsupportedType,  // "unsupported type X": TypeError
    WrongType,        // "unexpected type: 'X' object cannot be converted to 'Mapping'": TypeError
    NonTextKey,       // "dict keys must have type str": TypeError
    NotStrOrMapping,  // "expected either a str or dict for enum": TypeError
    SequenceLength,   // "expected sequence of length N, got M": ValueError
    EnumMappingSize,  // "expected tagged enum dict to have exactly 1 key": ValueError
    CharLength,       // "expected a str of length 1 for char": ValueError
    PythonException,  // raised by the interpreter while reading: raised again unchanged
  };

  static PyReadError message(std::string text) { return {Kind::Message, std::move(text)}; }
  static PyReadError unsupported_type(PyObject* value);
  // `wanted` is "Mapping", "Sequence" or "PyString".
  static PyReadError wrong_type(PyObject* value, std::string_view wanted);
  static PyReadError non_text_key() { return {Kind::NonTextKey, "dict keys must have type str"}; }
  static PyReadError not_str_or_mapping() { return {Kind::NotStrOrMapping, "expected either a str or dict for enum"}; }
  static PyReadError sequence_length(std::size_t expected, std::size_t found);
  static PyReadError enum_mapping_size() {
    return {Kind::EnumMappingSize, "expected tagged enum dict to have exactly 1 key"};
  }
  static PyReadError char_length() { return {Kind::CharLength, "expected a str of length 1 for char"}; }
  // The pending interpreter exception.
  static PyReadError fetched() { return PyReadError(py::PythonError::fetch()); }
  static PyReadError from_python(py::PythonError error) { return PyReadError(std::move(error)); }

  [[nodiscard]] Kind kind() const { return kind_; }
  // The display text (for an interpreter exception, what str() of it gives).
  [[nodiscard]] std::string text() const;
  // The Python exception this error is raised as.
  [[nodiscard]] py::PythonError into_python() &&;

 private:
  PyReadError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  explicit PyReadError(py::PythonError error) : kind_(Kind::PythonException), exception_(std::move(error)) {}

  Kind kind_;
  std::string text_;
  std::optional<py::PythonError> exception_;
};

template <class T>
using PyRead = std::expected<T, PyReadError>;

inline std::unexpected<PyReadError> read_fail(PyReadError error) { return std::unexpected(std::move(error)); }

// True for a dict (or subclass) and for any instance of collections.abc.Mapping.
PyRead<bool> is_mapping(PyObject* value);
// True for an instance of collections.abc.Sequence (str included).
PyRead<bool> is_abc_sequence(PyObject* value);

// A mapping opened for reading: its key list and value list, taken once through the mapping's own
// keys() and values(), read in step by position.
class PyMappingView {
 public:
  // Opens `value`, which must be a mapping (else WrongType "... to 'Mapping'").
  static PyRead<PyMappingView> open(PyObject* value);

  [[nodiscard]] Py_ssize_t size() const { return size_; }
  // Borrowed references, valid while the view lives.
  [[nodiscard]] PyObject* key(Py_ssize_t i) const { return PyList_GetItem(keys_.get(), i); }
  [[nodiscard]] PyObject* value(Py_ssize_t i) const { return PyList_GetItem(values_.get(), i); }
  // The key at `i` as UTF-8 text; NonTextKey when it is not a str.
  [[nodiscard]] PyRead<std::string_view> key_text(Py_ssize_t i) const;

 private:
  py::Ref keys_;
  py::Ref values_;
  Py_ssize_t size_ = 0;
};

// The UTF-8 text of a str (the interpreter's error for lone surrogates).
PyRead<std::string_view> py_text(PyObject* str);

}  // namespace kvt::yaml_schemas
