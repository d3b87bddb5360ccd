#pragma once
// Reading from text into an object that holds an earlier value, keeping its storage: a reader of a
// long list that hands each item on as soon as it is read (and may move from it) reads every item
// into the same object, so that once the first items are read their texts, lists and list elements
// need no new allocation.
//
//   read_reusing(r, model)   // as read_into(r, model) into a fresh object: same result, same errors
//
// Records read from an object refill their members in place (records::read_record_entries_reusing:
// a field not given takes its default again); lists read into the elements they hold and drop the
// ones left over; a present optional reads into its value; an internally tagged union whose tag
// comes first reads into the variant it holds when the tag names that one again. Every other type,
// a record in its positional form and a field with a codec of its own are read as read_into reads
// them, into a fresh value. On failure the object is valid but unspecified.
//
// The reading runs in two tries over the same tables. The first reads the usual form (objects, a
// union's tag first, every member of its own type) and only tells whether it could: its failures
// carry nothing, so that its path builds no error, and every field's reading is inlined into its
// record's loop. Wherever it gives up, the value is read again from its start by the exact reading,
// which decides what is accepted and what every error says. The first try thus accepts only what
// the exact reading accepts, with the same result.
#include "result/try.hpp"
#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/codec.hpp"
#include "json/enumeration.hpp"
#include "json/record.hpp"
#include "json/unions.hpp"
#include "records_declare/read_enum.hpp"
#include "records_declare/read_record.hpp"

namespace kvt::json {

template <class T>
Status read_reusing(TextReader& r, T& out);

namespace detail {

// Whether T is read by the declared-record codec (and not by a codec of its own).
template <class T>
constexpr bool reads_as_record() {
  if constexpr (records::Record<T>) {
    return std::is_base_of_v<RecordCodec<T>, Codec<T>>;
  } else {
    return false;
  }
}

// Calls `f(std::integral_constant<I>)` for alternative i < N, compared in turn: a handful of
// variants, each call inlined.
template <std::size_t N, class F>
[[gnu::always_inline]] inline bool with_each_alternative(std::size_t i, F&& f) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    bool out = false;
    (void)((i == I ? (out = f(std::integral_constant<std::size_t, I>{}), true) : false) || ...);
    return out;
  }(std::make_index_sequence<N>{});
}

// The first try ----------------------------------------------------------------------------------
//
// `try_reusing(r, out)`: true when the value was read into `out`; false where the exact reading
// must decide, with the reader anywhere inside the value (at its nesting depth) and `out` valid.

// Whether a key is `name`, a tag or a key taken already: two word compares for the short names
// these are, where comparing byte by byte costs a loop.
[[gnu::always_inline]] inline bool same_key(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  if (name.size() > 16) return key == name;
  return records::NameWords::of(key) == records::NameWords::of(name);
}

// Whether `text` is token I of an enumeration (aliases are left to the exact reading).
template <class E, std::size_t I>
[[gnu::always_inline]] inline bool is_token(std::string_view text) {
  constexpr std::string_view token = records::EnumOf<E>::tokens[I];
  constexpr records::NameWords words = records::NameWords::of(token);
  if (text.size() != token.size()) return false;
  if constexpr (token.size() > 16) return text == token;
  return records::NameWords::of(text) == words;
}

// Why the first try gave up: nothing, the exact reading tells.
struct Declined {};
using Attempt = std::expected<void, Declined>;

template <class T>
bool try_reusing(TextReader& r, T& out);
template <class T>
bool try_reusing(TextReader& r, std::vector<T>& items);
template <class T>
bool try_reusing(TextReader& r, std::optional<T>& out);
inline bool try_reusing(TextReader& r, std::string& out);
inline bool try_reusing(TextReader& r, bool& out);

// A string at its opening quote; the view is valid until the next string is read.
[[gnu::always_inline]] inline bool try_string(TextReader& r, std::string_view& out) {
  if (r.peek_ws() != '"') return false;
  r.eat();
  if (r.parse_short_string(out)) return true;
  auto s = r.parse_string_slow();
  if (!s) return false;
  out = *s;
  return true;
}

[[gnu::always_inline]] inline bool try_colon(TextReader& r) {
  if (r.peek_ws() != ':') return false;
  r.eat();
  return true;
}

inline bool try_null(TextReader& r) {
  if (r.peek_ws() != 'n') return false;
  r.eat();
  return r.parse_ident("ull").has_value();
}

// An object: `members(Map&)` reads what stands between its braces.
template <class Members>
[[gnu::always_inline]] inline bool try_object(TextReader& r, Members&& members) {
  if (r.peek_ws() != '{' || !r.enter()) return false;
  r.eat();
  TextReader::Map map(r);
  const bool ok = members(map);
  r.leave();
  return ok && r.end_map().has_value();
}

// The members of an object read into a record that holds an earlier value, each where it stands.
// `foreign_key` and `within_depth` as for RecordCodec::fill_from_map.
class TryingTextEntries {
 public:
  using Error = Declined;
  static constexpr bool inline_fields = true;

  explicit TryingTextEntries(TextReader::Map& map, std::optional<std::string_view> foreign_key = {},
                             bool within_depth = false)
      : map_(map), foreign_key_(foreign_key), within_depth_(within_depth) {}

  [[gnu::always_inline]] std::expected<bool, Declined> next(records::EntryKey& key) {
    const int more = map_.try_next_key(key.text);
    if (more < 0) return std::unexpected(Declined{});
    if (foreign_key_ && more > 0 && same_key(key.text, *foreign_key_)) return std::unexpected(Declined{});
    return more > 0;
  }
  template <class F, class T>
  [[gnu::always_inline]] Attempt read_field(const F&, T& value) {
    TextReader& r = map_.reader();
    bool ok;
    if constexpr (std::is_same_v<typename F::codec, records::DefaultCodec>) {
      ok = try_colon(r) && try_reusing(r, value.*F::member);
    } else {
      ok = try_colon(r) && member_from_text<F>(r, value).has_value();
    }
    if (!ok) [[unlikely]] return std::unexpected(Declined{});
    return {};
  }
  Attempt skip_value() {
    TextReader& r = map_.reader();
    if (!try_colon(r) || !r.skip_value(within_depth_)) return std::unexpected(Declined{});
    return {};
  }
  // Unknown entries kept beside the fields are left to the exact reading.
  template <class T>
  static Attempt collect(const records::EntryKey&, T&) {
    return std::unexpected(Declined{});
  }
  template <class T>
  static Attempt end_collected(T&) {
    return {};
  }
  static Declined unknown_field(const records::EntryKey&, std::span<const std::string_view>) { return {}; }
  static Declined message(const std::string&) { return {}; }

 private:
  TextReader::Map& map_;
  std::optional<std::string_view> foreign_key_;
  bool within_depth_;
};

template <class T>
bool try_record(TextReader& r, T& out) {
  return try_object(r, [&](TextReader::Map& map) {
    TryingTextEntries entries(map);
    return records::read_record_entries_reusing(entries, out).has_value();
  });
}

// An internally tagged union whose tag comes first, read into the variant it holds when the tag
// names that one again.
template <class V>
bool try_union(TextReader& r, V& out) {
  using Union = UnionTable<V>;
  using Table = records::UnionOf<V>;
  return try_object(r, [&](TextReader::Map& map) {
    std::string_view key;
    if (map.try_next_key(key) <= 0 || !same_key(key, Table::tag)) return false;
    std::string_view name;
    if (!try_colon(r) || !try_string(r, name)) return false;
    const int tag = Union::find(name);
    if (tag < 0) return false;
    return with_each_alternative<Union::N>(static_cast<std::size_t>(tag), [&](auto i) {
      constexpr std::size_t I = decltype(i)::value;
      using A = std::variant_alternative_t<I, typename Union::Base>;
      if constexpr (Record<A>) {
        A& alternative = out.index() == I ? std::get<I>(out) : out.template emplace<I>();
        TryingTextEntries entries(map, Table::tag, true);
        return records::read_record_entries_reusing(entries, alternative).has_value();
      } else {
        // A unit variant ignores the other members, but the tag must not come again.
        if (out.index() != I) out.template emplace<I>();
        for (;;) {
          const int again = map.try_next_key(key);
          if (again <= 0) return again == 0;
          if (same_key(key, Table::tag) || !try_colon(r) || !r.skip_value(true)) return false;
        }
      }
    });
  });
}

// An enumeration given by one of its tokens.
template <class E>
bool try_token(TextReader& r, E& out) {
  std::string_view name;
  if (!try_string(r, name)) return false;
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ((is_token<E, I>(name) ? (out = static_cast<E>(I), true) : false) || ...);
  }(std::make_index_sequence<records::EnumOf<E>::tokens.size()>{});
}

template <class T>
bool try_reusing(TextReader& r, T& out) {
  if constexpr (reads_as_record<T>()) {
    return try_record(r, out);
  } else if constexpr (InternallyTagged<T>) {
    return try_union(r, out);
  } else if constexpr (PlainEnum<T>) {
    return try_token(r, out);
  } else {
    return read_into(r, out).has_value();
  }
}

template <class T>
bool try_reusing(TextReader& r, std::vector<T>& items) {
  if (r.peek_ws() != '[' || !r.enter()) return false;
  r.eat();
  TextReader::Seq seq(r);
  std::size_t n = 0;
  const bool ok = [&] {
    for (;;) {
      const int more = seq.try_next();
      if (more <= 0) return more == 0;
      T& item = n < items.size() ? items[n] : items.emplace_back();
      ++n;
      if (!try_reusing(r, item)) return false;
    }
  }();
  r.leave();
  items.resize(n);
  return ok && r.end_seq().has_value();
}

template <class T>
bool try_reusing(TextReader& r, std::optional<T>& out) {
  if (r.peek_ws() == 'n') return (out.reset(), try_null(r));
  return try_reusing(r, out ? *out : out.emplace());
}

inline bool try_reusing(TextReader& r, std::string& out) {
  std::string_view s;
  if (!try_string(r, s)) return false;
  out.assign(s);
  return true;
}

inline bool try_reusing(TextReader& r, bool& out) {
  const int c = r.peek_ws();
  if (c != 't' && c != 'f') return false;
  r.eat();
  out = c == 't';
  return r.parse_ident(out ? "rue" : "alse").has_value();
}

// The exact reading ------------------------------------------------------------------------------

template <class T>
Status reuse_exactly(TextReader& r, T& out);
template <class T>
Status reuse_exactly(TextReader& r, std::vector<T>& items);
template <class T>
Status reuse_exactly(TextReader& r, std::optional<T>& out);

// The members of an object being read into a record that holds an earlier value: each member is
// read again where it stands. `foreign_key` and `within_depth` as for RecordCodec::fill_from_map.
class ReusingTextEntries : public TextEntries {
 public:
  explicit ReusingTextEntries(TextReader::Map& map, std::optional<std::string_view> foreign_key = {},
                              bool within_depth = false)
      : TextEntries(map, foreign_key, within_depth), map_(map) {}

  template <class F, class T>
  [[gnu::always_inline]] Status read_field(const F& decl, T& value) {
    if constexpr (std::is_same_v<typename F::codec, records::DefaultCodec>) {
      if (Status colon = map_.colon(); !colon) [[unlikely]] return colon;
      return reuse_exactly(map_.reader(), value.*F::member);
    } else {
      return TextEntries::read_field(decl, value);
    }
  }

 private:
  TextReader::Map& map_;
};

template <class T>
Status record_reusing(TextReader& r, T& out) {
  if (r.peek_ws() != '{') {
    // The positional form, or not a record at all: read as into a fresh record.
    out = T{};
    return RecordCodec<T>::read_into(r, out);
  }
  Status s = r.in_object<void>([&](TextReader::Map& map) {
    ReusingTextEntries entries(map);
    return records::read_record_entries_reusing(entries, out);
  });
  if (!s) return fail(r.fix(std::move(s.error())));
  return {};
}

template <class V>
Status union_reusing(TextReader& r, V& out) {
  const std::size_t start = r.index();
  if (r.peek_ws() == '{' && try_union(r, out)) return {};
  r.rewind(start);
  return Codec<V>::read_into(r, out);
}

template <class T>
Status reuse_exactly(TextReader& r, T& out) {
  if constexpr (reads_as_record<T>()) {
    return record_reusing(r, out);
  } else if constexpr (InternallyTagged<T>) {
    return union_reusing(r, out);
  } else {
    return read_into(r, out);
  }
}

template <class T>
Status reuse_exactly(TextReader& r, std::vector<T>& items) {
  KVT_TRY_ASSIGN(c, start_of_value(r));
  if (c != '[') return fail(r.invalid_type("a sequence"));
  std::size_t n = 0;
  Status out = r.in_list<void>([&](TextReader::Seq& seq) -> Status {
    for (;;) {
      KVT_TRY_ASSIGN(more, seq.next());
      if (!more) return {};
      T& item = n < items.size() ? items[n] : items.emplace_back();
      ++n;
      if (auto s = reuse_exactly(seq.reader(), item); !s) return s;
    }
  });
  if (!out) return fail(r.fix(std::move(out.error())));
  items.resize(n);
  return {};
}

template <class T>
Status reuse_exactly(TextReader& r, std::optional<T>& out) {
  if (r.peek_ws() == 'n') {
    r.eat();
    out.reset();
    return r.parse_ident("ull");
  }
  return reuse_exactly(r, out ? *out : out.emplace());
}

}  // namespace detail

template <class T>
Status read_reusing(TextReader& r, T& out) {
  const std::size_t start = r.index();
  if (detail::try_reusing(r, out)) return {};
  r.rewind(start);
  return detail::reuse_exactly(r, out);
}

}  // namespace kvt::json
