#pragma once
// Records read from Python values: a dict or other Mapping, with the messages and the rules of the
// YAML readers (record.hpp), keys compared as text; a key that is not a str fails with "dict keys
// must have type str"; entries the record collects are buffered.
#include "result/try.hpp"
#include <span>
#include <string>
#include <string_view>

#include "records/py_schema.hpp"
#include "records/record.hpp"

namespace kvt::records {

// The entries of a Python mapping: keys must be str; collected values are buffered.
class PyEntries {
 public:
  using Error = PyReadError;
  explicit PyEntries(const MappingView& view) : view_(view) {}

  PyRead<bool> next(EntryKey& key) {
    if (at_ == view_.size()) return false;
    PyObject* k = view_.key(at_++);
    if (!PyUnicode_Check(k)) return fail(PyReadError::non_text_key());
    KVT_TRY_ASSIGN(text, py_text(k));
    key.text = text;
    return true;
  }
  template <class F, class T>
  PyStatus read_field(const F&, T& out) {
    KVT_TRY_ASSIGN(value, PyCodec<field_schema<F>>::from_py(view_.value(at_ - 1)));
    out.*(F::member) = std::move(value);
    return {};
  }
  static PyStatus skip_value() { return {}; }
  template <class T>
  PyStatus collect(const EntryKey& key, T&) {
    KVT_TRY_ASSIGN(value, content_from_py(view_.value(at_ - 1)));
    collected_.emplace_back(yaml::Content::string(key.text), std::move(value));
    return {};
  }
  template <class T>
  PyStatus end_collected(T& out) {
    if (auto s = RecordCodec<T>::read_collected(collected_, out); !s) return fail(PyReadError::from_yaml(s.error()));
    return {};
  }
  static Error unknown_field(const EntryKey& key, std::span<const std::string_view> expected) {
    return message(decode::unknown_field(key.text, expected));
  }
  static Error message(std::string text) { return PyReadError::message(std::move(text)); }

 private:
  const MappingView& view_;
  Py_ssize_t at_ = 0;
  CollectedEntries collected_;
};

template <Record T>
struct PyCodec<Schema<T>> {
  static PyRead<T> from_py(PyObject* obj) {
    PyDepth depth;
    if (depth.exceeded()) return fail(PyDepth::error());
    KVT_TRY_ASSIGN(view, MappingView::open(obj));
    PyRead<T> out(std::in_place);
    PyEntries entries(view);
    KVT_TRY(read_record_entries(entries, *out));
    return out;
  }
};

}  // namespace kvt::records
