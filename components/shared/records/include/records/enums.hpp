#pragma once
// Plain enumerations declared once: the C++ enum's members in order (codes 0..N-1) and their
// tokens in files.
//
//   enum class SamplingMethod { Disabled, Head, Random };
//   template <> struct kvt::records::EnumOf<SamplingMethod> {
//     static constexpr std::string_view name = "SamplingMethod";
//     static constexpr std::array<std::string_view, 3> tokens{"disabled", "head", "random"};
//   };
//
// Reading (direct YAML): a scalar in any style names the member; a node with a local tag "!token"
// names it too and must then hold a null (another scalar fails with "invalid value: string \"x\",
// expected null", or, where the table says `static constexpr bool tagged_value_typed = true;`, with
// "invalid type: string \"x\", expected unit"); an untagged sequence or mapping fails with "invalid
// type: ..., expected a YAML tag starting with '!'"; an unknown token fails with "unknown variant
// `x`, expected ...". Buffered content: a string, or a map of one entry whose key names the member.
// Python values (py_enums.hpp): a str, or a mapping of exactly one entry whose str key names the
// member.
// Writing: the token as text.
#include "result/try.hpp"
#include <array>
#include <utility>
#include <span>
#include <string>
#include <string_view>

#include "records_declare/declare.hpp"
#include "records_declare/read_enum.hpp"
#include "records/schema.hpp"
#include "records_declare/write.hpp"

namespace kvt::records {

template <class E>
constexpr yaml::NonNullUnit tagged_non_null() {
  if constexpr (requires { EnumOf<E>::tagged_value_typed; }) {
    return EnumOf<E>::tagged_value_typed ? yaml::NonNullUnit::invalid_type : yaml::NonNullUnit::invalid_value;
  } else {
    return yaml::NonNullUnit::invalid_value;
  }
}

// The variant of a YAML enumeration node: a scalar's text, or the local tag of a node that must
// then hold a null.
class YamlVariant {
 public:
  using Error = yaml::Error;
  YamlVariant(yaml::VariantAccess& v, yaml::NonNullUnit non_null) : v_(v), non_null_(non_null) {}
  [[nodiscard]] yaml::Result<EntryKey> variant_name() const { return EntryKey{v_.name()}; }
  [[nodiscard]] Error unknown_variant(const EntryKey&, std::span<const std::string_view> expected) const {
    return v_.unknown(expected);
  }
  yaml::Status unit() { return v_.unit(non_null_); }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  yaml::VariantAccess& v_;
  yaml::NonNullUnit non_null_;
};

// The variant of buffered content: a text, or a map of one entry from the name (a text or a
// position) to a unit.
class ContentVariant {
 public:
  using Error = yaml::Error;
  static constexpr bool positions = true;
  explicit ContentVariant(const VariantContent& v) : v_(v) {}
  [[nodiscard]] yaml::Result<EntryKey> variant_name() const {
    if (v_.name->kind() == yaml::Content::Kind::String) return EntryKey{v_.name->text()};
    if (v_.name->kind() == yaml::Content::Kind::U64) return EntryKey{{}, true, v_.name->u64()};
    return content_invalid_type(*v_.name, "variant identifier");
  }
  static Error unknown_variant(const EntryKey& key, std::span<const std::string_view> expected) {
    return message(decode::unknown_variant(key.text, expected));
  }
  [[nodiscard]] yaml::Status unit() const {
    if (v_.value != nullptr && v_.value->kind() != yaml::Content::Kind::Unit) return content_invalid_type(*v_.value, "unit variant");
    return {};
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  const VariantContent& v_;
};

template <PlainEnum E>
struct Schema<E> {
  static yaml::Result<E> read(yaml::Cursor& c) {
    return c.enumeration(EnumOf<E>::name, [](yaml::VariantAccess& v) -> yaml::Result<E> {
      YamlVariant source(v, tagged_non_null<E>());
      return read_enum<E>(source);
    });
  }

  static yaml::Result<E> read_buffered(const yaml::Content& c) {
    KVT_TRY_ASSIGN(split, split_variant_content(c));
    ContentVariant source(split);
    return read_enum<E>(source);
  }

  template <class Sink>
  static bool write(Sink& s, E value) {
    return DeclaredWriter<Schema>::write_enum(s, value);
  }
};

}  // namespace kvt::records
