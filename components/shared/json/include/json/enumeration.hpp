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
// name (exact, case-sensitive) or from the object form that payloads also use, an object with one
// key, the name, whose value is null: {"sum": null}; a member's aliases name it too. Messages:
//   - an unknown name: "unknown variant `x`, expected one of `a`, `b`, `c`";
//   - from text, a value that is neither a string nor an object: "expected value"; a non-null value
//     under the name: "invalid type: ..., expected unit";
//   - from a tree, an object without exactly one key: "invalid value: map, expected map with a
//     single key"; another kind: "invalid type: ..., expected string or map". Buffered content
//     also takes an empty object as the null under the name.
#include "result/try.hpp"
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/codec.hpp"
#include "records_declare/declare.hpp"
#include "records_declare/read_enum.hpp"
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

namespace detail {

// The variant named in text: a string, followed by a unit inside the object form {"name": null}.
// An unknown name is placed just after the string.
class TextVariant {
 public:
  using Error = json::Error;
  TextVariant(TextReader& r, bool in_object) : r_(r), in_object_(in_object) {}
  Result<records::EntryKey> variant_name() {
    KVT_TRY_ASSIGN(c, start_of_value(r_));
    if (c != '"') return fail(r_.invalid_type("variant identifier"));
    r_.eat();
    KVT_TRY_ASSIGN(name, r_.parse_string());
    return records::EntryKey{name};
  }
  [[nodiscard]] Error unknown_variant(const records::EntryKey& key, std::span<const std::string_view> expected) const {
    return r_.fix(unknown_variant_error(key.text, expected));
  }
  Status unit() {
    if (!in_object_) return {};
    KVT_TRY(r_.parse_colon());
    return read_unit(r_);
  }
  [[nodiscard]] Error message(std::string text) const { return r_.fix(Error::data(std::move(text))); }

 private:
  TextReader& r_;
  bool in_object_;
};

// The variant named in a tree: a string, or the key of an object's one member, whose value is the
// unit or the variant's content.
class TreeVariant {
 public:
  using Error = json::Error;
  TreeVariant(std::string_view name, const Value* unit, Tree mode) : name_(name), unit_(unit), mode_(mode) {}
  [[nodiscard]] Result<records::EntryKey> variant_name() const { return records::EntryKey{name_}; }
  static Error unknown_variant(const records::EntryKey& key, std::span<const std::string_view> expected) {
    return unknown_variant_error(key.text, expected);
  }
  [[nodiscard]] Status unit() const { return unit_ == nullptr ? Status{} : tree_unit(*unit_, mode_); }
  template <class A>
  Result<A> content(std::string_view expected) const {
    if (unit_ == nullptr) return fail(invalid_type_error(decode::Found::of(decode::Found::Kind::UnitVariant), expected));
    return Codec<A>::read(*unit_, mode_);
  }
  static Error message(std::string text) { return Error::data(std::move(text)); }

 private:
  std::string_view name_;
  const Value* unit_;
  Tree mode_;
};

}  // namespace detail

template <class E>
struct EnumCodec {
  static std::string_view name_of(E value) { return EnumOf<E>::tokens[static_cast<std::size_t>(value)]; }

  static Result<E> read(TextReader& r) {
    KVT_TRY_ASSIGN(c, detail::start_of_value(r));
    if (c == '"') {
      detail::TextVariant source(r, false);
      return records::read_enum<E>(source);
    }
    if (c != '{') return fail(r.peek_error(ErrorCode::ExpectedSomeValue));
    KVT_TRY(r.enter());
    r.eat();
    detail::TextVariant source(r, true);
    auto value = records::read_enum<E>(source);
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
    if (const json::String* s = v.as_string()) {
      detail::TreeVariant source(*s, nullptr, mode);
      return records::read_enum<E>(source);
    }
    if (const Object* o = v.as_object()) {
      if (o->size() != 1) return fail(invalid_value_error(decode::Found::of(decode::Found::Kind::Map), "map with a single key"));
      detail::TreeVariant source((*o)[0].key, &(*o)[0].value, mode);
      return records::read_enum<E>(source);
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
