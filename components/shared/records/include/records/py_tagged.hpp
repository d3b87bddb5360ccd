#pragma once
// The sources that read an internally tagged union from a Python value (records_declare/
// read_tagged.hpp): a mapping whose entry under the str key `tag` names the variant by a str, the
// other entries buffered in order; or a sequence (list, tuple, set, Sequence) whose first item
// names it, the other items buffered. A name that is not a str fails as "dict keys must have type
// str"; the name is looked up once every entry is buffered.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "decode/messages.hpp"
#include "records/py_read.hpp"
#include "records_declare/read_record.hpp"
#include "records_declare/read_tagged.hpp"
#include "yaml/content.hpp"

namespace kvt::records {

enum class PyShape : std::uint8_t { mapping, sequence };

// Whether a value is read as a mapping or a sequence, in the order of kinds buffered content
// takes: other values (None, bool, int, str, bytes, float) fail with "invalid type: ..., expected
// <expecting>", anything else is an unsupported type.
PyRead<PyShape> tagged_py_shape(PyObject* obj, std::string_view expecting);

// The variant named by a str taken already.
class PyTagName {
 public:
  using Error = PyReadError;
  explicit PyTagName(std::string_view name) : name_(name) {}
  [[nodiscard]] PyRead<EntryKey> variant_name() const { return EntryKey{name_}; }
  static Error unknown_variant(const EntryKey& key, std::span<const std::string_view> expected) {
    return message(decode::unknown_variant(key.text, expected));
  }
  static Error message(std::string text) { return PyReadError::message(std::move(text)); }

 private:
  std::string_view name_;
};

// What both shapes keep while walking: the variant's name once its item is met, and the other
// items in order, as buffered content the variant is read from.
class PyTagKept {
 public:
  using Error = PyReadError;
  static constexpr bool names_after_walk = true;
  template <class Name>
  PyRead<std::size_t> tag(Name&& name) const {
    PyTagName variant(name_);
    return name(variant);
  }
  static Error message(std::string text) { return PyReadError::message(std::move(text)); }
  yaml::Content& rest() { return rest_; }

 protected:
  explicit PyTagKept(yaml::Content rest) : rest_(std::move(rest)) {}
  // The name item's value: a str, or "dict keys must have type str".
  PyStatus keep_name(PyObject* value);

  std::string name_;
  yaml::Content rest_;
};

class PyTagEntries : public PyTagKept {
 public:
  explicit PyTagEntries(MappingView view) : PyTagKept(yaml::Content::map()), view_(std::move(view)) {}
  PyRead<TagEntry> next(std::string_view tag);
  PyStatus keep_tag() { return keep_name(value_); }
  PyStatus keep();

 private:
  MappingView view_;
  PyObject* key_ = nullptr;    // borrowed from the view
  PyObject* value_ = nullptr;  // borrowed from the view
};

class PyTagElements : public PyTagKept {
 public:
  explicit PyTagElements(PyItems items) : PyTagKept(yaml::Content::seq()), items_(std::move(items)) {}
  PyRead<bool> next() { return items_.next(item_); }
  PyStatus keep_tag() { return keep_name(item_.get()); }
  PyStatus keep();

 private:
  PyItems items_;
  py::Ref item_;
};

}  // namespace kvt::records
