#pragma once
// Schema<T>: how one value type is read and written. A specialisation gives whichever of these the
// type needs (only what is used gets instantiated):
//
//   static yaml::Result<T> read(yaml::Cursor& c);                  // direct YAML reading
//   static yaml::Result<T> read_buffered(const yaml::Content& c);  // buffered content (bare messages)
//   template <class Sink> static bool write(Sink& s, const T& v);  // YAML emitter, PySink, JSON, ...
//
// Reading from Python values is the Python side's business (PyCodec<C> in py_schema.hpp), so that
// these codecs need no interpreter.
//
// This header gives the primitives (text, booleans, integers, floats, optionals, lists, ordered
// maps, buffered content); records.hpp and enums.hpp derive the codecs of declared records and
// enumerations. A writer sink offers begin_map(n)/key/end_map, begin_seq(n)/end_seq, str,
// boolean, u64, i64, f64 and null, each returning false once it has failed.
#include "result/try.hpp"
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "box/box.hpp"
#include "box/optional_box.hpp"
#include "decode/utf8.hpp"
#include "records_declare/declare.hpp"
#include "records/ordered_map.hpp"
#include "yaml/cursor.hpp"

namespace kvt::records {

template <class T, class Enable = void>
struct Schema;

// Direct YAML reading into a value that has its place already (a record's member, a list's new
// element), with the result and messages of assigning what `C::read` gives, but without building
// the value elsewhere and moving it. A codec that can fill a value in place offers
//   static yaml::Status read_into(yaml::Cursor& c, T& out);  // any value: as out = read(c)
//   static yaml::Status fill(yaml::Cursor& c, T& out);       // a default-constructed value only
// On failure the value is valid but unspecified.
template <class C, class T>
yaml::Status read_yaml_into(yaml::Cursor& c, T& out) {
  if constexpr (requires { C::read_into(c, out); }) {
    return C::read_into(c, out);
  } else {
    KVT_TRY_ASSIGN(v, C::read(c));
    out = std::move(v);
    return {};
  }
}
// The same into a value just default-constructed for it (a new list element or map entry, the
// value of an optional just made).
template <class C, class T>
yaml::Status read_yaml_fresh(yaml::Cursor& c, T& out) {
  if constexpr (requires { C::fill(c, out); }) {
    return C::fill(c, out);
  } else {
    return read_yaml_into<C>(c, out);
  }
}

// Whether reading a T from YAML builds the whole node it is given, every alias in it followed
// (buffered content, untagged unions). A list or map of such values counts the replays of the
// whole collection before building any element, so that an alias bomb spread over its elements
// is refused while it costs no more than its text.
template <class T>
inline constexpr bool kBuildsWhole = false;
template <class T>
inline constexpr bool kBuildsWhole<std::optional<T>> = kBuildsWhole<T>;
template <class T>
inline constexpr bool kBuildsWhole<std::vector<T>> = kBuildsWhole<T>;
template <class V>
inline constexpr bool kBuildsWhole<OrderedMap<V>> = kBuildsWhole<V>;
template <>
inline constexpr bool kBuildsWhole<yaml::Content> = true;

// The length the last list or map of type C read from YAML in this thread ended with. Lists of one
// document tend to be alike (the attributes of its models, the entries of their metadata): the next
// one takes that room at once instead of doubling into it, which for a few dozen entries was half a
// dozen allocations and as many moves of every entry. Only a hint: it is capped, and room a list
// leaves far unused is given back when it ends, so that no list holds more than twice its length.
template <class C>
class LengthHint {
 public:
  static constexpr std::size_t kMaxHinted = 64;
  // Takes the room the last one needed, if any; true when it did.
  static bool take(C& items) {
    const std::size_t n = std::min(last(), kMaxHinted);
    if (n < 2 || items.capacity() >= n) return false;
    items.reserve(n);
    return true;
  }
  static void ended(C& items, bool hinted) {
    last() = items.size();
    if (hinted && items.capacity() > 2 * items.size()) items.shrink_to_fit();
  }

 private:
  static std::size_t& last() {
    static thread_local std::size_t n = 0;
    return n;
  }
};

// Bare-message helpers for buffered readers.
inline std::unexpected<yaml::Error> content_invalid_type(const yaml::Content& c, std::string_view expected) {
  return yaml::fail_message(decode::invalid_type(yaml::found_of(c), expected));
}

// An identifier (a field or a variant) given by its position: an unsigned integer of 8 or 64 bits,
// the widths identifiers take; Python values give the other widths too, and those are no
// identifiers.
inline bool is_position(const yaml::Content& c) {
  return c.kind() == yaml::Content::Kind::U64 && (c.bits() == 8 || c.bits() == 64);
}

// The text of an identifier given as text or bytes, as a message shows it (bytes that are not
// UTF-8 read with replacement characters).
inline std::string identifier_text(const yaml::Content& c) {
  if (c.kind() == yaml::Content::Kind::Bytes) return decode::lossy_utf8(c.text());
  return std::string(c.text());
}

// An enumeration or union in buffered content: a bare name, or a map with one entry (name and
// value). `value` is null for a bare name.
struct VariantContent {
  const yaml::Content* name;
  const yaml::Content* value;
};
inline yaml::Result<VariantContent> split_variant_content(const yaml::Content& c) {
  using K = yaml::Content::Kind;
  if (c.kind() == K::String) return VariantContent{&c, nullptr};
  if (c.kind() != K::Map) return content_invalid_type(c, "string or map");
  if (c.map_size() != 1)
    return yaml::fail_message(decode::invalid_value(decode::Found::of(decode::Found::Kind::Map), "map with a single key"));
  return VariantContent{&c.key(0), &c.value(0)};
}

// Text -------------------------------------------------------------------------------------------

template <>
struct Schema<std::string> {
  // Any scalar as written; a sequence or mapping fails with "..., expected a string".
  static yaml::Result<std::string> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(v, c.read_str("a string"));
    return std::string(v);
  }
  static yaml::Status read_into(yaml::Cursor& c, std::string& out) {
    KVT_TRY_ASSIGN(v, c.read_str("a string"));
    out.assign(v);
    return {};
  }
  // Text, or bytes that are UTF-8 ("invalid value: byte array, expected a string" otherwise).
  static yaml::Result<std::string> read_buffered(const yaml::Content& c) {
    if (c.kind() == yaml::Content::Kind::String) return std::string(c.text());
    if (c.kind() == yaml::Content::Kind::Bytes) {
      if (decode::is_utf8(c.text())) return std::string(c.text());
      return yaml::fail_message(decode::invalid_value(decode::Found::of(decode::Found::Kind::Bytes), "a string"));
    }
    return content_invalid_type(c, "a string");
  }
  template <class Sink>
  static bool write(Sink& s, const std::string& v) {
    return s.str(v);
  }
};

// Booleans ---------------------------------------------------------------------------------------

template <>
struct Schema<bool> {
  static yaml::Result<bool> read(yaml::Cursor& c) { return c.read_bool("a boolean"); }
  static yaml::Result<bool> read_buffered(const yaml::Content& c) {
    if (c.kind() == yaml::Content::Kind::Bool) return c.boolean();
    return content_invalid_type(c, "a boolean");
  }
  template <class Sink>
  static bool write(Sink& s, bool v) {
    return s.boolean(v);
  }
};

// Integers ---------------------------------------------------------------------------------------

template <class T>
constexpr std::string_view integer_name() {
  if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
  else if constexpr (std::is_same_v<T, std::uint16_t>) return "u16";
  else if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
  else if constexpr (std::is_same_v<T, std::uint64_t>) return "u64";
  else if constexpr (std::is_same_v<T, std::int8_t>) return "i8";
  else if constexpr (std::is_same_v<T, std::int16_t>) return "i16";
  else if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
  else return "i64";
}

// An integer within T's range; out of range: "invalid value: integer `N`, expected u8".
template <class T>
yaml::Result<T> integer_in_range(bool negative, std::uint64_t u, std::int64_t i) {
  constexpr auto name = integer_name<T>();
  if (!negative) {
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
    return yaml::fail_message(decode::invalid_value(decode::Found::unsigned_integer(u), name));
  }
  if constexpr (std::is_signed_v<T>) {
    if (i >= static_cast<std::int64_t>(std::numeric_limits<T>::min())) return static_cast<T>(i);
  }
  return yaml::fail_message(decode::invalid_value(decode::Found::signed_integer(i), name));
}

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 8)
struct Schema<T> {
  static constexpr std::string_view name = integer_name<T>();

  // A plain integer; unsigned types take no negative value at all ("invalid type: integer `-1`,
  // expected u32"), and report values above their range as invalid values.
  static yaml::Result<T> read(yaml::Cursor& c) {
    if constexpr (std::is_same_v<T, std::uint64_t>) {
      return c.read_u64(name);
    } else {
      return c.scalar(name, [](const yaml::Resolved& r, const yaml::Event&) -> yaml::Result<T> {
        if (r.kind == yaml::Resolved::Kind::U64) return integer_in_range<T>(false, r.u, 0);
        // As for u64: an unsigned type takes no negative number at all (invalid type, not value).
        if (r.kind == yaml::Resolved::Kind::I64 && std::is_signed_v<T>) return integer_in_range<T>(true, 0, r.i);
        return yaml::fail(yaml::Cursor::invalid_type(r, name));
      });
    }
  }
  static yaml::Result<T> read_buffered(const yaml::Content& c) {
    if (c.kind() == yaml::Content::Kind::U64) return integer_in_range<T>(false, c.u64(), 0);
    if (c.kind() == yaml::Content::Kind::I64) {
      if (c.i64() >= 0) return integer_in_range<T>(false, static_cast<std::uint64_t>(c.i64()), 0);
      return integer_in_range<T>(true, 0, c.i64());
    }
    return content_invalid_type(c, name);
  }
  template <class Sink>
  static bool write(Sink& s, T v) {
    if constexpr (std::is_unsigned_v<T>) {
      return s.u64(static_cast<std::uint64_t>(v));
    } else {
      return s.i64(static_cast<std::int64_t>(v));
    }
  }
};

// Floats -----------------------------------------------------------------------------------------

template <>
struct Schema<double> {
  static yaml::Result<double> read(yaml::Cursor& c) { return c.read_f64("f64"); }
  static yaml::Result<double> read_buffered(const yaml::Content& c) {
    switch (c.kind()) {
      case yaml::Content::Kind::F64: return c.f64();
      case yaml::Content::Kind::U64: return static_cast<double>(c.u64());
      case yaml::Content::Kind::I64: return static_cast<double>(c.i64());
      default: return content_invalid_type(c, "f64");
    }
  }
  template <class Sink>
  static bool write(Sink& s, double v) {
    return s.f64(v);
  }
};

// Optional values --------------------------------------------------------------------------------

template <class T>
struct Schema<std::optional<T>> {
  // A null (plain empty, ~, null, Null, NULL) gives nothing; quoted text is never null.
  static yaml::Result<std::optional<T>> read(yaml::Cursor& c) {
    return c.optional([](yaml::Cursor& inner) { return Schema<T>::read(inner); });
  }
  static yaml::Status read_into(yaml::Cursor& c, std::optional<T>& out)
    requires std::is_default_constructible_v<T>
  {
    return c.optional_into(out, [](yaml::Cursor& inner, T& value) { return read_yaml_fresh<Schema<T>>(inner, value); });
  }
  static yaml::Result<std::optional<T>> read_buffered(const yaml::Content& c) {
    if (c.kind() == yaml::Content::Kind::None || c.kind() == yaml::Content::Kind::Unit) return std::optional<T>{};
    KVT_TRY_ASSIGN(v, Schema<T>::read_buffered(c));
    return std::optional<T>(std::move(v));
  }
  template <class Sink>
  static bool write(Sink& s, const std::optional<T>& v) {
    if (!v) return s.null();
    return Schema<T>::write(s, *v);
  }
};

// An optional value kept on the heap reads and writes exactly as a std::optional does.
template <class T>
struct Schema<OptionalBox<T>> {
  using Inline = Schema<std::optional<T>>;
  static yaml::Result<OptionalBox<T>> read(yaml::Cursor& c) { return boxed(Inline::read(c)); }
  // The value is read in its box.
  static yaml::Status read_into(yaml::Cursor& c, OptionalBox<T>& out)
    requires std::is_default_constructible_v<T>
  {
    return c.optional_into(out, [](yaml::Cursor& inner, T& value) { return read_yaml_fresh<Schema<T>>(inner, value); });
  }
  static yaml::Result<OptionalBox<T>> read_buffered(const yaml::Content& c) { return boxed(Inline::read_buffered(c)); }
  template <class Sink>
  static bool write(Sink& s, const OptionalBox<T>& v) {
    if (!v) return s.null();
    return Schema<T>::write(s, *v);
  }

 private:
  // The value moves once, into its box.
  static yaml::Result<OptionalBox<T>> boxed(yaml::Result<std::optional<T>>&& v) {
    if (!v) return yaml::fail(std::move(v.error()));
    yaml::Result<OptionalBox<T>> out(std::in_place);
    if (*v) out->emplace(std::move(**v));
    return out;
  }
};

// A value kept on the heap reads and writes exactly as the value does.
template <class T>
struct Schema<Box<T>> {
  static yaml::Result<Box<T>> read(yaml::Cursor& c) { return boxed(Schema<T>::read(c)); }
  static yaml::Result<Box<T>> read_buffered(const yaml::Content& c) { return boxed(Schema<T>::read_buffered(c)); }
  template <class Sink>
  static bool write(Sink& s, const Box<T>& v) {
    return Schema<T>::write(s, *v);
  }

 private:
  static yaml::Result<Box<T>> boxed(yaml::Result<T> v) {
    if (!v) return yaml::fail(std::move(v.error()));
    return Box<T>(std::move(*v));
  }
};

// Lists ------------------------------------------------------------------------------------------

template <class T>
struct Schema<std::vector<T>> {
  // A sequence, element by element; an empty plain scalar is an empty list; a null written out
  // fails with "invalid type: unit value, expected a sequence".
  static yaml::Result<std::vector<T>> read(yaml::Cursor& c) {
    yaml::Result<std::vector<T>> out(std::in_place);
    if (auto s = read_into(c, *out); !s) [[unlikely]] out = std::unexpected(std::move(s.error()));
    return out;
  }
  static yaml::Status read_into(yaml::Cursor& c, std::vector<T>& out) {
    if constexpr (kBuildsWhole<T>) return c.prepaid([&](yaml::Cursor& pc) { return elements_into(pc, out); });
    return elements_into(c, out);
  }
  // Each element is read in its place at the end of the list.
  static yaml::Status elements_into(yaml::Cursor& c, std::vector<T>& out) {
    out.clear();
    bool hinted = false;
    return c.seq("a sequence", [&](yaml::SeqAccess& seq) -> yaml::Status {
      while (true) {
        KVT_TRY_ASSIGN(more, seq.next());
        if (!more) {
          LengthHint<std::vector<T>>::ended(out, hinted);
          return {};
        }
        if (out.empty()) hinted = LengthHint<std::vector<T>>::take(out);
        if constexpr (std::is_default_constructible_v<T>) {
          KVT_TRY(seq.element([&](yaml::Cursor& e) { return read_yaml_fresh<Schema<T>>(e, out.emplace_back()); }));
        } else {
          KVT_TRY_ASSIGN(item, seq.element([](yaml::Cursor& e) { return Schema<T>::read(e); }));
          out.push_back(std::move(item));
        }
      }
    });
  }
  static yaml::Result<std::vector<T>> read_buffered(const yaml::Content& c) {
    if (c.kind() != yaml::Content::Kind::Seq) return content_invalid_type(c, "a sequence");
    std::vector<T> out;
    out.reserve(c.items().size());
    for (const yaml::Content& item : c.items()) {
      KVT_TRY_ASSIGN(v, Schema<T>::read_buffered(item));
      out.push_back(std::move(v));
    }
    return out;
  }
  template <class Sink>
  static bool write(Sink& s, const std::vector<T>& v) {
    if (!s.begin_seq(v.size())) return false;
    for (const T& item : v) {
      if (!Schema<T>::write(s, item)) return false;
    }
    return s.end_seq();
  }
};

// Ordered maps with text keys --------------------------------------------------------------------

template <class V>
struct Schema<OrderedMap<V>> {
  // A mapping in document order; keys are any scalar's text; a repeated key replaces the earlier
  // value at its place. An empty plain scalar is an empty map.
  static yaml::Result<OrderedMap<V>> read(yaml::Cursor& c) {
    yaml::Result<OrderedMap<V>> out(std::in_place);
    if (auto s = read_into(c, *out); !s) [[unlikely]] out = std::unexpected(std::move(s.error()));
    return out;
  }
  static yaml::Status read_into(yaml::Cursor& c, OrderedMap<V>& out) {
    if constexpr (kBuildsWhole<V>) return c.prepaid([&](yaml::Cursor& pc) { return entries_into(pc, out); });
    return entries_into(c, out);
  }
  // A new key's value is read in its place at the end of the map; a repeated key's value is read
  // whole before it replaces the earlier one.
  static yaml::Status entries_into(yaml::Cursor& c, OrderedMap<V>& out) {
    out.clear();
    bool hinted = false;
    return c.map("a map", [&](yaml::MapAccess& m) -> yaml::Status {
      while (true) {
        KVT_TRY_ASSIGN(more, m.next());
        if (!more) {
          LengthHint<OrderedMap<V>>::ended(out, hinted);
          return {};
        }
        if (out.empty()) hinted = LengthHint<OrderedMap<V>>::take(out);
        KVT_TRY_ASSIGN(key, m.key("a string"));
        if constexpr (std::is_default_constructible_v<V>) {
          if (V* added = out.add(key)) {
            KVT_TRY(m.value([&](yaml::Cursor& v) { return read_yaml_fresh<Schema<V>>(v, *added); }));
            continue;
          }
        }
        KVT_TRY_ASSIGN(value, m.value([](yaml::Cursor& v) { return Schema<V>::read(v); }));
        out.assign(key, std::move(value));
      }
    });
  }
  static yaml::Result<OrderedMap<V>> read_buffered(const yaml::Content& c) {
    if (c.kind() != yaml::Content::Kind::Map) return content_invalid_type(c, "a map");
    OrderedMap<V> out;
    for (std::size_t i = 0; i < c.map_size(); ++i) {
      KVT_TRY_ASSIGN(k, Schema<std::string>::read_buffered(c.key(i)));
      KVT_TRY_ASSIGN(v, Schema<V>::read_buffered(c.value(i)));
      out.insert_or_assign(std::move(k), std::move(v));
    }
    return out;
  }
  template <class Sink>
  static bool write(Sink& s, const OrderedMap<V>& m) {
    return s.begin_map(m.size()) && write_flattened(s, m, [](std::string_view) { return false; }) && s.end_map();
  }

  // As the flattened member of a record: the entries the record did not know, buffered.
  static yaml::Result<OrderedMap<V>> read_flattened(const std::vector<std::pair<yaml::Content, yaml::Content>>& entries) {
    OrderedMap<V> out;
    for (const auto& [key, value] : entries) {
      KVT_TRY_ASSIGN(k, Schema<std::string>::read_buffered(key));
      KVT_TRY_ASSIGN(v, Schema<V>::read_buffered(value));
      out.insert_or_assign(std::move(k), std::move(v));
    }
    return out;
  }
  // Entries whose key a declared field of the record writes itself (`taken`) are left out: a
  // free-form entry never overwrites a declared field.
  template <class Taken>
  static std::size_t count_flattened(const OrderedMap<V>& m, Taken&& taken) {
    std::size_t n = 0;
    for (const auto& [k, v] : m) n += taken(k) ? 0 : 1;
    return n;
  }
  template <class Sink, class Taken>
  static bool write_flattened(Sink& s, const OrderedMap<V>& m, Taken&& taken) {
    for (const auto& [k, v] : m) {
      if (taken(k)) continue;
      if (!s.key(k) || !Schema<V>::write(s, v)) return false;
    }
    return true;
  }
};

// Buffered content -------------------------------------------------------------------------------

template <>
struct Schema<yaml::Content> {
  static yaml::Result<yaml::Content> read(yaml::Cursor& c) { return c.read_content(); }
  static yaml::Result<yaml::Content> read_buffered(const yaml::Content& c) { return c; }
  template <class Sink>
  static bool write(Sink& s, const yaml::Content& c) {
    using K = yaml::Content::Kind;
    switch (c.kind()) {
      case K::Unit:
      case K::None: return s.null();
      case K::Bool: return s.boolean(c.boolean());
      case K::U64: return s.u64(c.u64());
      case K::I64: return s.i64(c.i64());
      case K::F64: return s.f64(c.f64());
      case K::String:
      case K::Bytes: return s.str(c.text());
      case K::Seq:
        if (!s.begin_seq(c.items().size())) return false;
        for (const auto& item : c.items()) {
          if (!write(s, item)) return false;
        }
        return s.end_seq();
      case K::Map:
        if (!s.begin_map(c.map_size())) return false;
        for (std::size_t i = 0; i < c.map_size(); ++i) {
          const yaml::Content& k = c.key(i);
          std::string_view key = k.kind() == K::String ? k.text() : std::string_view();
          if (!s.key(key) || !write(s, c.value(i))) return false;
        }
        return s.end_map();
    }
    return false;
  }
};

}  // namespace kvt::records
