#pragma once
// The JSON codec of plain enumerations declared in records_declare/declare.hpp.
//
//   enum class Cardinality : std::uint8_t { OneToOne, OneToMany, ManyToOne, ManyToMany };
//   template <> struct kvt::records::EnumOf<Cardinality> {
//     static constexpr std::string_view name = "Cardinality";
//     static constexpr std::array<std::string_view, 4> tokens{"one_to_one", "one_to_many", ...};
//   };
//
// The enumeration's values are 0..N-1 in the order of `tokens`. Written as the token; read from the
// name (exact, case-sensitive) or from the reference library's enum form, an object with one key,
// the name, whose value is null: {"sum": null}. Messages:
//   - an unknown name: "unknown variant `x`, expected one of `a`, `b`, `c`";
//   - from text, a value that is neither a string nor an object: "expected value"; a non-null value
//     under the name: "invalid type: ..., expected unit";
//   - from a tree, an object without exactly one key: "invalid value: map, expected map with a
//     single key"; another kind: "invalid type: ..., expected string or map". Buffered content
//     also takes an empty object as the null under the name.
#include "result/try.hpp"
#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

#include "json/codec.hpp"
#include "records_declare/declare.hpp"
#include "records_declare/write.hpp"

namespace kvt::json {

using records::EnumOf;
using records::PlainEnum;

namespace detail {

// A variant name read from text: `match(name) -> Result<R>` decides; its errors are placed after
// the string. Anything but a string is "invalid type: ..., expected variant identifier".
template <class R, class Match>
Result<R> read_identifier(TextReader& r, Match&& match) {
  KVT_TRY_ASSIGN(c, start_of_value(r));
  if (c != '"') return fail(r.invalid_type("variant identifier"));
  r.eat();
  KVT_TRY_ASSIGN(name, r.parse_string());
  auto out = match(name);
  if (!out) return fail(r.fix(std::move(out.error())));
  return out;
}

// The null that stands under a unit variant's name, read from text.
Status read_unit(TextReader& r);
// The same from a tree: null, or (buffered content) an empty object.
Status tree_unit(const Value& v, Tree mode);

}  // namespace detail

template <class E>
struct EnumCodec {
  static constexpr const auto& names = EnumOf<E>::tokens;

  static std::string_view name_of(E value) { return names[static_cast<std::size_t>(value)]; }

  static Result<E> from_name(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return static_cast<E>(i);
    }
    return fail(unknown_variant_error(name, names));
  }

  static Result<E> read(TextReader& r) {
    KVT_TRY_ASSIGN(c, detail::start_of_value(r));
    if (c == '"') return detail::read_identifier<E>(r, &from_name);
    if (c != '{') return fail(r.peek_error(ErrorCode::ExpectedSomeValue));
    KVT_TRY(r.enter());
    r.eat();
    auto value = [&]() -> Result<E> {
      auto v = detail::read_identifier<E>(r, &from_name);
      if (!v) return v;
      KVT_TRY(r.parse_colon());
      KVT_TRY(detail::read_unit(r));
      return v;
    }();
    r.leave();
    if (!value) return value;
    int end = r.peek_ws();
    if (end == '}') {
      r.eat();
      return value;
    }
    return fail(r.error(end < 0 ? ErrorCode::EofWhileParsingObject : ErrorCode::ExpectedSomeValue));
  }

  static Result<E> read(const Value& v, Tree mode) {
    if (const json::String* s = v.as_string()) return from_name(*s);
    if (const Object* o = v.as_object()) {
      if (o->size() != 1) return fail(invalid_value_error(decode::Found::of(decode::Found::Kind::Map), "map with a single key"));
      auto value = from_name((*o)[0].key);
      if (!value) return value;
      KVT_TRY(detail::tree_unit((*o)[0].value, mode));
      return value;
    }
    return fail(invalid_type_error(found(v, mode), "string or map"));
  }

  template <class Sink>
  static bool write(Sink& s, E value) {
    return records::DeclaredWriter<Codec>::write_enum(s, value);
  }
};

template <PlainEnum E>
struct Codec<E> : EnumCodec<E> {};

}  // namespace kvt::json
