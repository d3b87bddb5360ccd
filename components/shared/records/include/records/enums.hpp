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
// Python values: a str, or a mapping of exactly one entry whose str key names the member.
// Writing: the token as text.
#include "result/try.hpp"
#include <array>
#include <utility>
#include <string_view>

#include "records_declare/declare.hpp"
#include "records/schema.hpp"
#include "records_declare/write.hpp"

namespace kvt::records {

// Another spelling under which a member is read (never written):
//   static constexpr std::array<EnumAlias, 1> aliases{{{"DATA_PRODUCT", 0}}};
struct EnumAlias {
  std::string_view token;
  std::size_t member;
};

template <class E>
constexpr auto enum_aliases() {
  if constexpr (requires { EnumOf<E>::aliases; }) {
    return EnumOf<E>::aliases;
  } else {
    return std::array<EnumAlias, 0>{};
  }
}

template <class E>
constexpr yaml::NonNullUnit tagged_non_null() {
  if constexpr (requires { EnumOf<E>::tagged_value_typed; }) {
    return EnumOf<E>::tagged_value_typed ? yaml::NonNullUnit::invalid_type : yaml::NonNullUnit::invalid_value;
  } else {
    return yaml::NonNullUnit::invalid_value;
  }
}

template <PlainEnum E>
struct Schema<E> {
  static constexpr const auto& tokens = EnumOf<E>::tokens;
  static constexpr auto aliases = enum_aliases<E>();

  // The spellings an "expected ..." list gives: each member's token and aliases, sorted.
  static constexpr std::array<std::string_view, tokens.size() + aliases.size()> expected = [] {
    std::array<std::string_view, tokens.size() + aliases.size()> out{};
    std::size_t j = 0;
    for (std::size_t m = 0; m < tokens.size(); ++m) {
      std::size_t first = j;
      out[j++] = tokens[m];
      for (const EnumAlias& a : aliases) {
        if (a.member == m) out[j++] = a.token;
      }
      for (std::size_t x = first + 1; x < j; ++x) {
        for (std::size_t y = x; y > first && out[y] < out[y - 1]; --y) std::swap(out[y], out[y - 1]);
      }
    }
    return out;
  }();

  static int find(std::string_view token) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i] == token) return static_cast<int>(i);
    }
    for (const EnumAlias& a : aliases) {
      if (a.token == token) return static_cast<int>(a.member);
    }
    return -1;
  }
  [[nodiscard]] static std::string_view token(E value) { return tokens[static_cast<std::size_t>(value)]; }

  static yaml::Result<E> read(yaml::Cursor& c) {
    return c.enumeration(EnumOf<E>::name, [](yaml::VariantAccess& v) -> yaml::Result<E> {
      int i = find(v.name());
      if (i < 0) return yaml::fail(v.unknown(expected));
      KVT_TRY(v.unit(tagged_non_null<E>()));
      return static_cast<E>(i);
    });
  }

  static yaml::Result<E> read_buffered(const yaml::Content& c) {
    using K = yaml::Content::Kind;
    KVT_TRY_ASSIGN(split, split_variant_content(c));
    const auto [name, value] = split;
    int i = -1;
    if (name->kind() == K::String) {
      i = find(name->text());
      if (i < 0) return yaml::fail_message(decode::unknown_variant(name->text(), expected));
    } else if (name->kind() == K::U64) {
      if (name->u64() >= tokens.size())
        return yaml::fail_message(decode::invalid_value(decode::Found::unsigned_integer(name->u64()),
                                                        "variant index 0 <= i < " + std::to_string(tokens.size())));
      i = static_cast<int>(name->u64());
    } else {
      return content_invalid_type(*name, "variant identifier");
    }
    if (value != nullptr && value->kind() != K::Unit) return content_invalid_type(*value, "unit variant");
    return static_cast<E>(i);
  }

  static PyRead<E> from_py(PyObject* obj) {
    KVT_TRY_ASSIGN(variant, py_variant_name(obj));
    int i = find(variant.name);
    if (i < 0) return fail(PyReadError::message(decode::unknown_variant(variant.name, expected)));
    return static_cast<E>(i);
  }

  template <class Sink>
  static bool write(Sink& s, E value) {
    return DeclaredWriter<Schema>::write_enum(s, value);
  }
};

}  // namespace kvt::records
