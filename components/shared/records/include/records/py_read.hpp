#pragma once
// Reading records straight from Python values (dicts, lists, str, ...), with no text or generic
// value in between. Failures are `PyReadError` values whose kind fixes the Python exception they
// become at the boundary.
#include "result/try.hpp"
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "python_binding/convert.hpp"
#include "nesting/limits.hpp"
#include "yaml/content.hpp"
#include "yaml/error.hpp"

namespace kvt::records {

class PyReadError {
 public:
  enum class Kind : std::uint8_t {
    Message,          // a finished text: raised as Exception
    UnsupportedType,  // "unsupported type T": TypeError
    WrongType,        // "unexpected type: 'T' object cannot be converted to 'K'": TypeError
    NonTextKey,       // "dict keys must have type str": TypeError
    NotStrOrMapping,  // "expected either a str or dict for enum": TypeError
    SequenceLength,   // "expected sequence of length N, got M": ValueError
    EnumMappingSize,  // "expected tagged enum dict to have exactly 1 key": ValueError
    CharLength,       // "expected a str of length 1 for char": ValueError
    PythonException,  // an exception the interpreter raised: raised unchanged
  };

  static PyReadError message(std::string text);
  // A bare reader message (buffered content, decode vocabulary) as a Message.
  static PyReadError from_yaml(const yaml::Error& error);
  static PyReadError unsupported_type(PyObject* obj);
  static PyReadError wrong_type(PyObject* obj, std::string_view wanted);
  static PyReadError non_text_key();
  static PyReadError not_str_or_mapping();
  static PyReadError sequence_length(std::size_t expected, std::size_t found);
  static PyReadError enum_mapping_size();
  static PyReadError char_length();
  static PyReadError python(py::PythonError error);
  // The interpreter's pending exception.
  static PyReadError fetched();

  PyReadError(PyReadError&&) noexcept = default;
  PyReadError& operator=(PyReadError&&) noexcept = default;

  [[nodiscard]] Kind kind() const { return kind_; }
  // The display text (for PythonException: the exception's text).
  [[nodiscard]] std::string text() const;
  // The Python exception this error is raised as.
  [[nodiscard]] py::PythonError into_python() &&;

 private:
  PyReadError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  std::string text_;
  std::unique_ptr<py::PythonError> python_;
};

// At the Python boundary: the exception its kind fixes.
inline py::PythonError to_failure(PyReadError&& error) { return std::move(error).into_python(); }

template <class T>
using PyRead = std::expected<T, PyReadError>;
using PyStatus = PyRead<void>;

inline std::unexpected<PyReadError> fail(PyReadError e) { return std::unexpected(std::move(e)); }

// How deep Python values may nest while they are read; deeper values (a list or dict that holds
// itself, for one) fail with "recursion limit exceeded" instead of exhausting the stack.
inline constexpr int kPyNestingLimit = nesting::kPythonValue;

// Counts one level of nesting for as long as it lives (per thread: Python code run by a reader may
// let another thread read meanwhile).
class PyDepth : public nesting::Guard {
 public:
  PyDepth();
  static PyReadError error();
};

// A dict (or subclass) or an instance of collections.abc.Mapping. A failing instance test is
// reported to the unraisable hook and counts as no.
bool is_mapping(PyObject* obj);
// A list or tuple (or subclass) or an instance of collections.abc.Sequence (a str is one).
bool is_sequence(PyObject* obj);

// A mapping opened for reading: its key list, value list and size, taken once.
class MappingView {
 public:
  // Not a mapping: WrongType "Mapping".
  static PyRead<MappingView> open(PyObject* obj);
  [[nodiscard]] Py_ssize_t size() const { return size_; }
  [[nodiscard]] PyObject* key(Py_ssize_t i) const;    // borrowed
  [[nodiscard]] PyObject* value(Py_ssize_t i) const;  // borrowed
  // The next key and its value (borrowed), walking the view once in order; false at the end.
  bool next(PyObject*& key, PyObject*& value) {
    if (pos_ >= size_) return false;
    key = this->key(pos_);
    value = this->value(pos_);
    ++pos_;
    return true;
  }

 private:
  py::Ref keys_, values_;
  Py_ssize_t size_ = 0, pos_ = 0;
};

// The items of a sequence (list, tuple, Sequence instance; a str gives its one-character strings)
// or of a set or frozenset, walked once in order.
class PyItems {
 public:
  // Anything else: WrongType "Sequence".
  static PyRead<PyItems> open(PyObject* obj);
  // The next item (a new reference) into `item`; false at the end.
  PyRead<bool> next(py::Ref& item) {
    if (sequence_ != nullptr) {
      if (at_ == size_) return false;
      item = py::Ref::steal(PySequence_GetItem(sequence_, at_++));
    } else {
      item = py::Ref::steal(PyIter_Next(iterator_.get()));
      if (!item && !PyErr_Occurred()) return false;
    }
    if (!item) return fail(PyReadError::fetched());
    return true;
  }

 private:
  PyObject* sequence_ = nullptr;  // borrowed: a sequence read by index
  py::Ref iterator_;              // or a set's iterator
  Py_ssize_t size_ = 0, at_ = 0;
};

// Calls `each(item)` for every item of a sequence or set, as PyItems walks them.
template <class F>
PyStatus for_each_py_item(PyObject* obj, F&& each);

// A str's UTF-8 text (a view valid while the object lives); not a str: WrongType "PyString".
PyRead<std::string_view> py_text(PyObject* obj);
// A record key's UTF-8 text; not a str: NonTextKey.
PyRead<std::string_view> py_key(PyObject* obj);

// A variant named by a str, or by a one-entry mapping whose key names it; the entry's value is
// looked up through the mapping. Other values: NotStrOrMapping; a mapping of another size:
// EnumMappingSize; a key that is not a str: NonTextKey.
struct PyVariantName {
  py::Ref key;    // keeps `name` alive
  py::Ref value;  // null for a bare str
  std::string_view name;
};
PyRead<PyVariantName> py_variant_name(PyObject* obj);

// Buffered content from a Python value, by kind in this order: None, bool, int, list or tuple, dict,
// str, bytes or bytearray, float, set or frozenset, other Sequence, other Mapping; anything else
// fails with UnsupportedType. Integers beyond 64 bits fail as "invalid type: integer `N` as u128,
// expected any value".
PyRead<yaml::Content> content_from_py(PyObject* obj);

// Template bodies -------------------------------------------------------------------------------

template <class F>
PyStatus for_each_py_item(PyObject* obj, F&& each) {
  KVT_TRY_ASSIGN(items, PyItems::open(obj));
  py::Ref item;
  for (;;) {
    KVT_TRY_ASSIGN(more, items.next(item));
    if (!more) return {};
    if (auto s = each(item.get()); !s) return s;
  }
}

}  // namespace kvt::records
