/*
 * Turns JSON into C++ strings, booleans, doubles and objects from two sources: text pulled through
 * a TextReader, and a Value tree already in memory. Each text read looks at the first character of
 * the value to choose between parsing and a type error, while each tree read tests the kind of the
 * Value. Both routes build their errors from the same description of what was found and what was
 * expected. Numbers take one more step: either source first gives a Number, which is then
 * converted to a double.
 */
#include "json/codec.hpp"

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "result/try.hpp"

namespace kvt::json {

using decode::Found;

namespace detail {

void prefer_large_pages(void* data, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  // Any range of two large pages or more holds at least one whole aligned page, wherever it
  // starts; a shorter one may hold none.
  if (bytes < 2 * kLargePage) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The start is rounded up and the end down, so the advice covers only whole pages inside the
  // block. With 2 MiB pages, 6 MiB starting at address 3 MiB spans 3 to 9 MiB and gives 4 to 8
  // MiB.
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
  // Only advice: where the system keeps no large pages, the memory stays as it was.
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace detail

Found found(const Value& v, Tree mode) {
  switch (v.kind()) {
    // The mode matters for null alone: a buffered_unit tree reports it as a unit, other trees as
    // null.
    case Value::Kind::Null: return Found::of(mode == Tree::buffered_unit ? Found::Kind::Unit : Found::Kind::Null);
    case Value::Kind::Bool: return Found::boolean(*v.as_bool());
    case Value::Kind::U64: return Found::unsigned_integer(*v.as_u64());
    case Value::Kind::I64: return Found::signed_integer(*v.as_i64());
    case Value::Kind::F64: return Found::json_floating(*v.as_f64());
    case Value::Kind::String: return Found::str(*v.as_string());
    case Value::Kind::Array: return Found::of(Found::Kind::Seq);
    case Value::Kind::Object: return Found::of(Found::Kind::Map);
  }
  return Found::of(Found::Kind::Other);
}

Error invalid_type_error(const Found& found, std::string_view expected) {
  return Error::data(decode::invalid_type(found, expected));
}
Error invalid_value_error(const Found& found, std::string_view expected) {
  return Error::data(decode::invalid_value(found, expected));
}
Error invalid_length_error(std::size_t length, std::string_view expected) {
  return Error::data(decode::invalid_length(length, expected));
}
Error missing_field_error(std::string_view key) { return Error::data(decode::missing_field(key)); }
Error duplicate_field_error(std::string_view key) { return Error::data(decode::duplicate_field(key)); }
Error unknown_field_error(std::string_view key, std::span<const std::string_view> expected) {
  return Error::data(decode::unknown_field(key, expected));
}
Error unknown_variant_error(std::string_view name, std::span<const std::string_view> expected) {
  return Error::data(decode::unknown_variant(name, expected));
}

namespace detail {

Result<Number> read_number(TextReader& r, std::string_view expected) {
  KVT_TRY_ASSIGN(c, start_of_value(r));
  // The first character is still unread here, so parse_number sees the sign or leading digit
  // itself.
  if (c == '-' || (c >= '0' && c <= '9')) return r.parse_number();
  return fail(r.invalid_type(expected));
}

Result<Number> tree_number(const Value& v, Tree mode, std::string_view expected) {
  // At most one of these three pointers is non-null, and the Number fields of the other kinds stay
  // zero: -5 becomes I64 with 0, -5, 0.
  if (const auto* u = v.as_u64()) return Number{Number::Kind::U64, *u, 0, 0};
  if (const auto* i = v.as_i64()) return Number{Number::Kind::I64, 0, *i, 0};
  if (const auto* f = v.as_f64()) return Number{Number::Kind::F64, 0, 0, *f};
  return fail(invalid_type_error(found(v, mode), expected));
}

}  // namespace detail

Result<std::string> Codec<std::string>::read(TextReader& r) {
  std::string_view text;
  KVT_TRY(detail::string_value_text(r, text));
  return std::string(text);
}

Status Codec<std::string>::read_into(TextReader& r, std::string& out) {
  std::string_view text;
  // A failed read returns here, before `out` is touched, so it keeps its former content.
  KVT_TRY(detail::string_value_text(r, text));
  // Short texts are copied inline: assign() would call memcpy for a handful of bytes. The length
  // comes from the text, not from the callback's argument: libstdc++ 12 passes the grown capacity
  // there when the string reallocates, which would copy (and keep) bytes past the text.
  out.resize_and_overwrite(text.size(), [text](char* p, std::size_t) {
    const std::size_t n = text.size();
    if (n <= 16) {
      for (std::size_t i = 0; i < n; ++i) p[i] = text[i];
    } else {
      std::memcpy(p, text.data(), n);
    }
    // The returned count becomes the length of the string, so all n bytes must have been written
    // by now.
    return n;
  });
  return {};
}

Result<std::string> Codec<std::string>::read(const Value& v, Tree mode) {
  if (const String* s = v.as_string()) return s->str();
  return fail(invalid_type_error(found(v, mode), "a string"));
}

Result<bool> Codec<bool>::read(TextReader& r) {
  KVT_TRY_ASSIGN(c, detail::start_of_value(r));
  if (c == 't' || c == 'f') {
    r.eat();
    // The first letter is already eaten, so only the rest of the word is matched: "rue" after t,
    // "alse" after f.
    KVT_TRY(r.parse_ident(c == 't' ? "rue" : "alse"));
    return c == 't';
  }
  return fail(r.invalid_type("a boolean"));
}

Result<bool> Codec<bool>::read(const Value& v, Tree mode) {
  if (const bool* b = v.as_bool()) return *b;
  return fail(invalid_type_error(found(v, mode), "a boolean"));
}

Result<double> Codec<double>::read(TextReader& r) {
  KVT_TRY_ASSIGN(n, detail::read_number(r, "f64"));
  return detail::to_double(n);
}

Result<double> Codec<double>::read(const Value& v, Tree mode) {
  KVT_TRY_ASSIGN(n, detail::tree_number(v, mode, "f64"));
  return detail::to_double(n);
}

Result<Object> Codec<Object>::read(TextReader& r) {
  KVT_TRY_ASSIGN(c, detail::start_of_value(r));
  if (c != '{') return fail(r.invalid_type("a map"));
  KVT_TRY_ASSIGN(v, r.parse_value(Duplicates::last_wins));
  // The dereference relies on the check for '{' above: a value that starts so can only parse to an
  // object.
  return std::move(*v.as_object());
}

Result<Object> Codec<Object>::read(const Value& v, Tree mode) {
  if (v.as_object() == nullptr) return fail(invalid_type_error(found(v, mode), "a map"));
  // Buffered trees may repeat a key, so their copy is reduced to one member per key: a:1, b:2, a:3
  // becomes a:3, b:2. Either way the members are moved out of the copy and `v` stays unchanged.
  Value copy = is_buffered(mode) ? deduplicated(v) : v;
  return std::move(*copy.as_object());
}

}  // namespace kvt::json
