#pragma once
// Codec<T>: how a C++ type is read from JSON and written back. Every readable type offers
//   static Result<T> read(TextReader&)          straight from text, at the reader's position;
//   static Result<T> read(const Value&, Tree)   from a tree already in memory;
//   template <class Sink> static bool write(Sink&, const T&)   to any sink of the writer interface.
//
// This header covers texts, booleans, integers, doubles, optionals, lists, pairs, maps and JSON
// values. Records, enumerations and unions are declared as tables and get their codecs from
// record.hpp, enumeration.hpp and unions.hpp.
#include "result/try.hpp"
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/messages.hpp"
#include "json/error.hpp"
#include "json/text_reader.hpp"
#include "json/value.hpp"
#include "json/write_value.hpp"
#include "json/writer.hpp"
#include "records_declare/read_record.hpp"

namespace kvt::json {

// How a tree in memory is read. The settings differ only in wording and in a few accepted forms:
//   value:         a parsed JSON value. A list longer than a record is "invalid length N, expected
//                  fewer elements in array".
//   buffered:      content that an enclosing reader kept (a union's members, a context's kept
//                  entries). An empty object also reads as a unit; a list longer than a record is
//                  "invalid length N, expected K elements in sequence".
//   buffered_unit: buffered, with null described as a "unit value": the wording the semantic
//                  registry keeps inside its roles (a union declares `null_is_unit_value`).
// Every other description is the JSON reader's own in all of them: "null", "floating point `1e20`".
enum class Tree : std::uint8_t { value, buffered, buffered_unit };

constexpr bool is_buffered(Tree mode) { return mode != Tree::value; }

// How a tree node is described in "invalid type" messages.
decode::Found found(const Value& v, Tree mode);

// Data errors, made without a position (text readers place them as they leave a structure).
Error invalid_type_error(const decode::Found& found, std::string_view expected);
Error invalid_value_error(const decode::Found& found, std::string_view expected);
Error invalid_length_error(std::size_t length, std::string_view expected);
Error missing_field_error(std::string_view key);
Error duplicate_field_error(std::string_view key);
Error unknown_field_error(std::string_view key, std::span<const std::string_view> expected);
Error unknown_variant_error(std::string_view name, std::span<const std::string_view> expected);
using records::elements_in_sequence;

template <class T>
struct Codec;

template <class T>
concept Readable = requires(TextReader& r, const Value& v) {
  { Codec<T>::read(r) } -> std::same_as<Result<T>>;
  { Codec<T>::read(v, Tree::value) } -> std::same_as<Result<T>>;
};

// Reads from text into an existing object (a record's member, a list's new element). Codecs that
// can fill in place offer `read_into`, which saves building a value and moving it; on failure the
// object is left in a valid but unspecified state.
template <class T>
Status read_into(TextReader& r, T& out) {
  if constexpr (requires { Codec<T>::read_into(r, out); }) {
    return Codec<T>::read_into(r, out);
  } else {
    KVT_TRY_ASSIGN(v, Codec<T>::read(r));
    out = std::move(v);
    return {};
  }
}

namespace detail {

// The byte at which a value must start; EOF is an error.
inline Result<int> start_of_value(TextReader& r) {
  int c = r.peek_ws();
  if (c < 0) return fail(r.peek_error(ErrorCode::EofWhileParsingValue));
  return c;
}

// The text of the string value that must come next, into `text`: a view into the document, or
// into the reader's scratch buffer when the string holds escapes (valid until the next string is
// read). The view is an out-parameter and the short plain string is taken apart from the rest, so
// that on the hot path it stays in registers (see TextReader::parse_short_string).
[[gnu::always_inline]] inline Status string_value_text(TextReader& r, std::string_view& text) {
  KVT_TRY_ASSIGN(c, start_of_value(r));
  if (c != '"') return fail(r.invalid_type("a string"));
  r.eat();
  if (r.parse_short_string(text)) return {};
  KVT_TRY_ASSIGN(s, r.parse_string_slow());
  text = s;
  return {};
}

Result<Number> read_number(TextReader& r, std::string_view expected);
Result<Number> tree_number(const Value& v, Tree mode, std::string_view expected);

template <class I>
constexpr std::string_view integer_name() {
  constexpr bool s = std::is_signed_v<I>;
  switch (sizeof(I)) {
    case 1: return s ? "i8" : "u8";
    case 2: return s ? "i16" : "u16";
    case 4: return s ? "i32" : "u32";
    default: return s ? "i64" : "u64";
  }
}

// A number into an integer type: out of range is an invalid value, a double an invalid type.
template <class I>
Result<I> to_integer(const Number& n) {
  constexpr auto name = integer_name<I>();
  switch (n.kind) {
    case Number::Kind::U64:
      if (n.u <= static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(n.u);
      return fail(invalid_value_error(decode::Found::unsigned_integer(n.u), name));
    case Number::Kind::I64:
      if constexpr (std::is_signed_v<I>) {
        if (n.i >= static_cast<std::int64_t>(std::numeric_limits<I>::min())) return static_cast<I>(n.i);
      }
      return fail(invalid_value_error(decode::Found::signed_integer(n.i), name));
    case Number::Kind::F64: break;
  }
  return fail(invalid_type_error(n.found(), name));
}

// The most room a list takes at once from the length of the list read before it.
inline constexpr std::size_t kHintedElements = 64;

// A list that runs to the end of the text is measured after this many elements.
inline constexpr std::size_t kSampledElements = 64;

// The length of such a list, from the `read` elements that took `used` bytes and the `left` bytes
// after them, with an eighth more for elements longer than the first ones.
constexpr std::size_t estimated_length(std::size_t read, std::size_t used, std::size_t left) {
  const std::size_t per_element = used / read + 1;
  const std::size_t rest = left / per_element;
  return read + rest + rest / 8;
}

// Asks the system to back the whole large pages inside [data, data + bytes) with large pages: a
// buffer of many megabytes filled at once then costs a fault per 2 MiB rather than per 4 KiB, which
// for a long list was a tenth of the reading. Memory never touched stays untouched either way.
void prefer_large_pages(void* data, std::size_t bytes);

inline double to_double(const Number& n) {
  switch (n.kind) {
    case Number::Kind::U64: return static_cast<double>(n.u);
    case Number::Kind::I64: return static_cast<double>(n.i);
    case Number::Kind::F64: return n.f;
  }
  return 0;
}

}  // namespace detail

// Scalars ----------------------------------------------------------------------------------------

template <>
struct Codec<std::string> {
  static Result<std::string> read(TextReader& r);
  static Status read_into(TextReader& r, std::string& out);
  static Result<std::string> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, const std::string& v) {
    return s.str(v);
  }
};

template <>
struct Codec<bool> {
  static Result<bool> read(TextReader& r);
  static Result<bool> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, bool v) {
    return s.boolean(v);
  }
};

template <class I>
  requires(std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>)
struct Codec<I> {
  static Result<I> read(TextReader& r) {
    KVT_TRY_ASSIGN(n, detail::read_number(r, detail::integer_name<I>()));
    auto v = detail::to_integer<I>(n);
    if (!v) return fail(r.fix(std::move(v.error())));
    return v;
  }
  static Result<I> read(const Value& v, Tree mode) {
    KVT_TRY_ASSIGN(n, detail::tree_number(v, mode, detail::integer_name<I>()));
    return detail::to_integer<I>(n);
  }
  template <class Sink>
  static bool write(Sink& s, I v) {
    if constexpr (std::is_signed_v<I>) {
      if (v < 0) return s.i64(static_cast<std::int64_t>(v));
    }
    return s.u64(static_cast<std::uint64_t>(v));
  }
};

template <>
struct Codec<double> {
  static Result<double> read(TextReader& r);
  static Result<double> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, double v) {
    return s.f64(v);
  }
};

// Any JSON value, kept as it is. Read from text, a repeated key keeps its first place and its last
// value; read from buffered content, the same is applied to the copy.
template <>
struct Codec<Value> {
  static Result<Value> read(TextReader& r) { return r.parse_value(Duplicates::last_wins); }
  static Result<Value> read(const Value& v, Tree mode) { return is_buffered(mode) ? deduplicated(v) : v; }
  template <class Sink>
  static bool write(Sink& s, const Value& v) {
    return write_value(s, v);
  }
};

// Any JSON value with every repeated key kept in its place, as a field codec for a value that a
// reader of its own takes apart later and that must see a repeated key to refuse it.
struct KeptValueCodec {
  static Result<Value> read(TextReader& r) { return r.parse_value(Duplicates::keep); }
  static Result<Value> read(const Value& v, Tree) { return v; }
  template <class Sink>
  static bool write(Sink& s, const Value& v) {
    return write_value(s, v);
  }
};

// A JSON object ("a map").
template <>
struct Codec<Object> {
  static Result<Object> read(TextReader& r);
  static Result<Object> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, const Object& v) {
    return write_object(s, v);
  }
  // As the flattened member of a record: the entries the record did not know, in their place,
  // but for those whose key a declared field writes itself (`taken`).
  template <class Taken>
  static std::size_t count_flattened(const Object& v, Taken&& taken) {
    std::size_t n = 0;
    for (const Member& m : v) n += taken(m.key) ? 0 : 1;
    return n;
  }
  template <class Sink, class Taken>
  static bool write_flattened(Sink& s, const Object& v, Taken&& taken) {
    for (const Member& m : v) {
      if (taken(m.key)) continue;
      if (!s.key(m.key) || !write_value(s, m.value)) return false;
    }
    return true;
  }
};

// Containers -------------------------------------------------------------------------------------

// Null (or nothing, where a record allows it) is the empty value.
template <class T>
struct Codec<std::optional<T>> {
  static Result<std::optional<T>> read(TextReader& r) {
    if (r.peek_ws() == 'n') {
      r.eat();
      KVT_TRY(r.parse_ident("ull"));
      return std::optional<T>();
    }
    KVT_TRY_ASSIGN(v, Codec<T>::read(r));
    return std::optional<T>(std::move(v));
  }
  static Status read_into(TextReader& r, std::optional<T>& out) {
    if (r.peek_ws() == 'n') {
      r.eat();
      out.reset();
      return r.parse_ident("ull");
    }
    return json::read_into(r, out.emplace());
  }
  static Result<std::optional<T>> read(const Value& v, Tree mode) {
    if (v.is_null()) return std::optional<T>();
    KVT_TRY_ASSIGN(out, Codec<T>::read(v, mode));
    return std::optional<T>(std::move(out));
  }
  template <class Sink>
  static bool write(Sink& s, const std::optional<T>& v) {
    return v ? Codec<T>::write(s, *v) : s.null();
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static Result<std::vector<T>> read(TextReader& r) {
    Result<std::vector<T>> out(std::in_place);
    KVT_TRY(read_into(r, *out));
    return out;
  }
  // Elements are read in place at the end of the list.
  static Status read_into(TextReader& r, std::vector<T>& items) { return read_into(r, items, false); }
  // A list that is the whole document: the text after its first elements tells about how many
  // follow, and room for them is taken once instead of by doubling, which would move every element
  // and touch twice the memory. A guess too small grows as usual; one too large costs address space
  // that is never touched.
  static Result<std::vector<T>> read_document(TextReader& r) {
    Result<std::vector<T>> out(std::in_place);
    KVT_TRY(read_into(r, *out, true));
    return out;
  }
  static Result<std::vector<T>> read(const Value& v, Tree mode) {
    const Array* array = v.as_array();
    if (array == nullptr) return fail(invalid_type_error(found(v, mode), "a sequence"));
    std::vector<T> items;
    items.reserve(array->size());
    for (const Value& e : *array) {
      KVT_TRY_ASSIGN(item, Codec<T>::read(e, mode));
      items.push_back(std::move(item));
    }
    return items;
  }
  template <class Sink>
  static bool write(Sink& s, const std::vector<T>& v) {
    if (!s.begin_seq(v.size())) return false;
    for (const T& e : v) {
      if (!Codec<T>::write(s, e)) return false;
    }
    return s.end_seq();
  }

 private:
  // The length the last list of this type read in this thread ended with. Lists of one document
  // tend to be alike (the fields of its models, the models of its contexts): the next one takes
  // that room at once instead of doubling into it, which for a dozen elements was five
  // allocations and fifteen moves. Only a hint: it is capped, and room a list leaves far unused is
  // given back when it ends, so that no list holds more than twice its length.
  static std::size_t& length_hint() {
    static thread_local std::size_t hint = 0;
    return hint;
  }

  static Status read_into(TextReader& r, std::vector<T>& items, bool whole_document) {
    KVT_TRY_ASSIGN(c, detail::start_of_value(r));
    if (c != '[') return fail(r.invalid_type("a sequence"));
    items.clear();
    const std::size_t start = r.index();
    bool hinted = false;
    Status out = r.in_list<void>([&](TextReader::Seq& seq) -> Status {
      for (;;) {
        KVT_TRY_ASSIGN(more, seq.next());
        if (!more) return {};
        if (whole_document) {
          if (items.size() == detail::kSampledElements) {
            items.reserve(detail::estimated_length(items.size(), r.index() - start, r.text().size() - r.index()));
            detail::prefer_large_pages(items.data(), items.capacity() * sizeof(T));
          }
        } else if (items.empty() && items.capacity() < 2) {
          const std::size_t hint = std::min(length_hint(), detail::kHintedElements);
          if (hint > 1) {
            items.reserve(hint);
            hinted = true;
          }
        }
        if (auto s = json::read_into(seq.reader(), items.emplace_back()); !s) return s;
      }
    });
    if (!out) return fail(r.fix(std::move(out.error())));
    if (!whole_document) {
      length_hint() = items.size();
      if (hinted && items.capacity() > 2 * items.size()) items.shrink_to_fit();
    }
    return {};
  }
};

// A pair is a list of exactly two elements ("a tuple of size 2").
template <class A, class B>
struct Codec<std::pair<A, B>> {
  static constexpr std::string_view expecting = "a tuple of size 2";
  static Result<std::pair<A, B>> read(TextReader& r) {
    KVT_TRY_ASSIGN(c, detail::start_of_value(r));
    if (c != '[') return fail(r.invalid_type(expecting));
    auto out = r.in_list<std::pair<A, B>>([](TextReader::Seq& seq) -> Result<std::pair<A, B>> {
      auto more = seq.next();
      if (!more) return fail(std::move(more.error()));
      if (!*more) return fail(invalid_length_error(0, expecting));
      KVT_TRY_ASSIGN(a, Codec<A>::read(seq.reader()));
      more = seq.next();
      if (!more) return fail(std::move(more.error()));
      if (!*more) return fail(invalid_length_error(1, expecting));
      KVT_TRY_ASSIGN(b, Codec<B>::read(seq.reader()));
      return std::pair<A, B>(std::move(a), std::move(b));
    });
    if (!out) return fail(r.fix(std::move(out.error())));
    return out;
  }
  static Result<std::pair<A, B>> read(const Value& v, Tree mode) {
    const Array* array = v.as_array();
    if (array == nullptr) return fail(invalid_type_error(found(v, mode), expecting));
    if (array->empty()) return fail(invalid_length_error(0, expecting));
    KVT_TRY_ASSIGN(a, Codec<A>::read((*array)[0], mode));
    if (array->size() < 2) return fail(invalid_length_error(1, expecting));
    KVT_TRY_ASSIGN(b, Codec<B>::read((*array)[1], mode));
    if (array->size() > 2) {
      return fail(invalid_length_error(array->size(), mode == Tree::value ? "fewer elements in array" : elements_in_sequence(2)));
    }
    return std::pair<A, B>(std::move(a), std::move(b));
  }
  template <class Sink>
  static bool write(Sink& s, const std::pair<A, B>& v) {
    return s.begin_seq(2) && Codec<A>::write(s, v.first) && Codec<B>::write(s, v.second) && s.end_seq();
  }
};

// A map from text to T, ordered by key; a repeated key keeps its last value.
template <class T>
struct Codec<std::map<std::string, T>> {
  using Map = std::map<std::string, T>;
  static Result<Map> read(TextReader& r) {
    KVT_TRY_ASSIGN(c, detail::start_of_value(r));
    if (c != '{') return fail(r.invalid_type("a map"));
    auto out = r.in_object<Map>([](TextReader::Map& members) -> Result<Map> {
      Map map;
      for (;;) {
        std::string_view key;
        KVT_TRY_ASSIGN(more, members.next_key(key));
        if (!more) return map;
        std::string name(key);
        KVT_TRY(members.colon());
        KVT_TRY_ASSIGN(v, Codec<T>::read(members.reader()));
        map.insert_or_assign(std::move(name), std::move(v));
      }
    });
    if (!out) return fail(r.fix(std::move(out.error())));
    return out;
  }
  static Result<Map> read(const Value& v, Tree mode) {
    const Object* object = v.as_object();
    if (object == nullptr) return fail(invalid_type_error(found(v, mode), "a map"));
    Map map;
    for (const Member& m : *object) {
      KVT_TRY_ASSIGN(item, Codec<T>::read(m.value, mode));
      map.insert_or_assign(m.key.str(), std::move(item));
    }
    return map;
  }
  template <class Sink>
  static bool write(Sink& s, const Map& v) {
    if (!s.begin_map(v.size())) return false;
    for (const auto& [k, item] : v) {
      if (!s.key(k) || !Codec<T>::write(s, item)) return false;
    }
    return s.end_map();
  }
};

// A list read as a set: ordered by value, a repeated element kept once; written in that order.
template <class T>
struct Codec<std::set<T>> {
  static Result<std::set<T>> read(TextReader& r) {
    KVT_TRY_ASSIGN(items, Codec<std::vector<T>>::read(r));
    return std::set<T>(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }
  static Result<std::set<T>> read(const Value& v, Tree mode) {
    const Array* array = v.as_array();
    if (array == nullptr) return fail(invalid_type_error(found(v, mode), "a sequence"));
    std::set<T> items;
    for (const Value& e : *array) {
      KVT_TRY_ASSIGN(item, Codec<T>::read(e, mode));
      items.insert(std::move(item));
    }
    return items;
  }
  template <class Sink>
  static bool write(Sink& s, const std::set<T>& v) {
    if (!s.begin_seq(v.size())) return false;
    for (const T& e : v) {
      if (!Codec<T>::write(s, e)) return false;
    }
    return s.end_seq();
  }
};

}  // namespace kvt::json
