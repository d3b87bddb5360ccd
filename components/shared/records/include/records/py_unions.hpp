#pragma once
// Declared unions read from Python values, with the YAML readers' rules and messages (unions.hpp):
// external tagging: a str, or a mapping of one entry from the name to the content; internal
// tagging: a mapping whose tag key (a str) names the variant, or a sequence whose first item does;
// untagged: the value buffered and each variant tried in order.
#include "result/try.hpp"
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "records/py_record.hpp"
#include "records/py_schema.hpp"
#include "records/py_tagged.hpp"
#include "records/unions.hpp"

namespace kvt::records {

// The variant of a Python value: a str, or a mapping of one entry whose key names it and whose
// value is the content (a unit variant does not look at it).
class PyUnionVariant {
 public:
  using Error = PyReadError;
  explicit PyUnionVariant(const PyVariantName& v) : v_(v) {}
  [[nodiscard]] PyRead<EntryKey> variant_name() const { return EntryKey{v_.name}; }
  static Error unknown_variant(const EntryKey& key, std::span<const std::string_view> expected) {
    return message(decode::unknown_variant(key.text, expected));
  }
  static PyStatus unit() { return {}; }
  template <class A>
  PyRead<A> content(std::string_view expected) const {
    if (!v_.value) {
      return fail(message(decode::invalid_type(decode::Found::of(decode::Found::Kind::UnitVariant), expected)));
    }
    return PySchema<A>::from_py(v_.value.get());
  }
  static Error message(std::string text) { return PyReadError::message(std::move(text)); }

 private:
  const PyVariantName& v_;
};

template <TaggedUnion T>
struct PyCodec<Schema<T>> {
  static PyRead<T> from_py(PyObject* obj) {
    using U = UnionCodec<T>;
    if constexpr (U::tagging() == Tagging::external) {
      KVT_TRY_ASSIGN(variant, py_variant_name(obj));
      PyUnionVariant source(variant);
      return read_external_union<T>(source);
    } else if constexpr (U::tagging() == Tagging::internal) {
      PyDepth depth;
      if (depth.exceeded()) return fail(PyDepth::error());
      KVT_TRY_ASSIGN(shape, tagged_py_shape(obj, U::expecting()));
      auto tagged = [&]() -> std::expected<std::pair<std::size_t, yaml::Content>, PyReadError> {
        if (shape == PyShape::sequence) {
          KVT_TRY_ASSIGN(items, PyItems::open(obj));
          return U::walk_tagged(PyTagElements(std::move(items)));
        }
        KVT_TRY_ASSIGN(view, MappingView::open(obj));
        return U::walk_tagged(PyTagEntries(std::move(view)));
      }();
      if (!tagged) return fail(std::move(tagged.error()));
      ContentTagRest rest(tagged->second);
      auto v = read_tagged_content<T>(rest, tagged->first);
      if (!v) return fail(PyReadError::from_yaml(v.error()));
      return std::move(*v);
    } else {
      KVT_TRY_ASSIGN(content, content_from_py(obj));
      auto v = U::read_buffered(content);
      if (!v) return fail(PyReadError::from_yaml(v.error()));
      return std::move(*v);
    }
  }
};

}  // namespace kvt::records
