#pragma once
// Declared enumerations read from Python values: a str, or a mapping of exactly one entry whose str
// key names the member; the messages are the YAML readers' (enums.hpp).
#include "result/try.hpp"
#include <span>
#include <string>
#include <string_view>

#include "records/enums.hpp"
#include "records/py_schema.hpp"

namespace kvt::records {

// The variant of a Python value: a str, or a mapping of one entry whose key names it (its value
// is not looked at).
class PyVariant {
 public:
  using Error = PyReadError;
  explicit PyVariant(std::string_view name) : name_(name) {}
  [[nodiscard]] PyRead<EntryKey> variant_name() const { return EntryKey{name_}; }
  static Error unknown_variant(const EntryKey& key, std::span<const std::string_view> expected) {
    return message(decode::unknown_variant(key.text, expected));
  }
  static PyStatus unit() { return {}; }
  static Error message(std::string text) { return PyReadError::message(std::move(text)); }

 private:
  std::string_view name_;
};

template <PlainEnum E>
struct PyCodec<Schema<E>> {
  static PyRead<E> from_py(PyObject* obj) {
    KVT_TRY_ASSIGN(variant, py_variant_name(obj));
    PyVariant source(variant.name);
    return read_enum<E>(source);
  }
};

}  // namespace kvt::records
