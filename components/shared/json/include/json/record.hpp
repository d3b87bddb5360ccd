#pragma once
// Records declared once, as tables, and read and written by generic code.
//
//   struct ColumnRef { std::string model; std::string column; };
//
//   template <> struct kvt::json::RecordOf<ColumnRef> {
//     static constexpr std::string_view expecting = "struct ColumnRef";
//     static constexpr auto fields = std::tuple{
//         field<&ColumnRef::model>("model"),
//         field<&ColumnRef::column>("column"),
//     };
//   };
//
// A record is read from an object (keys in any order, matched exactly against each field's key and
// aliases) or from a list holding the fields in table order (the positional form). The table
// decides:
//   - each field's key, its aliases (`.alias("grain")`) and what happens when it is absent
//     (`required`; `defaulted`: absent or left off the end of a list gives the record's default;
//     `optional`: may be absent from an object but must stand in a list);
//   - how the field is written (`.omit_when_empty()`, `.omit_when_none()`, `.never_written()`);
//   - a field-specific codec, as the second template argument of `field`;
//   - what an unknown key does: `unknown = UnknownKeys::skip` (the default; its value is skipped),
//     `refuse` ("unknown field `k`, expected ..."), or `collect` (kept, in order, in the Object
//     member named by `extra`).
// The messages are the reference reader's: "missing field `k`" (the first absent required field in
// table order), "duplicate field `k`" (named by its canonical key, also when given under an alias),
// "invalid type: F, expected struct X", "invalid length N, expected struct X with M elements".
// The record's default constructor supplies the defaults.
#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "json/codec.hpp"

namespace kvt::json {

enum class Presence : std::uint8_t { required, defaulted, optional };
inline constexpr Presence required = Presence::required;
inline constexpr Presence defaulted = Presence::defaulted;
inline constexpr Presence optional = Presence::optional;

enum class Emit : std::uint8_t { always, unless_empty, unless_none, never };
enum class UnknownKeys : std::uint8_t { skip, refuse, collect };

inline constexpr std::size_t kMaxAliases = 3;

template <class M>
struct MemberTraits;
template <class C, class F>
struct MemberTraits<F C::*> {
  using Record = C;
  using Type = F;
};
template <auto M>
using member_type_t = typename MemberTraits<decltype(M)>::Type;

// Other names under which a field or variant is accepted when read (never when written).
// Equality of short texts without a call to memcmp: keys and names are a few bytes long.
constexpr bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

struct Names {
  std::string_view name;
  std::array<std::string_view, kMaxAliases> aliases{};
  std::size_t alias_count = 0;

  [[nodiscard]] constexpr bool matches(std::string_view text) const {
    if (same_text(text, name)) return true;
    for (std::size_t i = 0; i < alias_count; ++i) {
      if (same_text(text, aliases[i])) return true;
    }
    return false;
  }
  [[nodiscard]] constexpr Names alias(std::string_view other) const {
    Names n = *this;
    n.aliases[n.alias_count++] = other;
    return n;
  }
  // The names in the reference library's order for "expected ..." lists: sorted.
  void append_sorted(std::vector<std::string_view>& out) const {
    std::size_t first = out.size();
    out.push_back(name);
    for (std::size_t i = 0; i < alias_count; ++i) out.push_back(aliases[i]);
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }
};

template <auto Member, class C = Codec<member_type_t<Member>>>
struct Field {
  using Type = member_type_t<Member>;
  using FieldCodec = C;
  static constexpr auto member = Member;

  Names names;
  Presence presence = Presence::required;
  Emit emit = Emit::always;

  [[nodiscard]] constexpr std::string_view key() const { return names.name; }
  [[nodiscard]] constexpr Field alias(std::string_view other) const {
    Field f = *this;
    f.names = names.alias(other);
    return f;
  }
  [[nodiscard]] constexpr Field omit_when_empty() const {
    Field f = *this;
    f.emit = Emit::unless_empty;
    return f;
  }
  [[nodiscard]] constexpr Field omit_when_none() const {
    Field f = *this;
    f.emit = Emit::unless_none;
    return f;
  }
  [[nodiscard]] constexpr Field never_written() const {
    Field f = *this;
    f.emit = Emit::never;
    return f;
  }
};

template <auto Member, class C = Codec<member_type_t<Member>>>
constexpr Field<Member, C> field(std::string_view key, Presence presence = Presence::required) {
  return Field<Member, C>{Names{key}, presence};
}

// Specialised per record: `expecting`, `fields`, and optionally `unknown` and `extra`.
template <class T>
struct RecordOf;

template <class T>
concept Record = requires {
  RecordOf<T>::expecting;
  RecordOf<T>::fields;
};

template <class T>
struct RecordCodec {
  using Table = RecordOf<T>;
  static constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(Table::fields)>>;
  static_assert(N <= 64, "a record has at most 64 fields");

  static constexpr bool keys_need_no_escape =
      std::apply([](const auto&... f) { return (needs_no_escape(f.key()) && ...); }, Table::fields);

  static constexpr UnknownKeys unknown_keys() {
    if constexpr (requires { Table::unknown; }) {
      return Table::unknown;
    } else {
      return UnknownKeys::skip;
    }
  }

  // Text ----------------------------------------------------------------------------------------

  static Result<T> read(TextReader& r) {
    Result<T> out(std::in_place);
    if (auto s = read_into(r, *out); !s) return fail(std::move(s.error()));
    return out;
  }

  // Fills a default-constructed record.
  static Status read_into(TextReader& r, T& value) {
    auto c = detail::start_of_value(r);
    if (!c) return fail(std::move(c.error()));
    Status out = [&]() -> Status {
      if (*c == '{') return r.in_object<void>([&](TextReader::Map& map) { return fill_from_map(map, value); });
      if (*c == '[') return r.in_list<void>([&](TextReader::Seq& seq) { return fill_from_seq(seq, value); });
      return fail(r.invalid_type(Table::expecting));
    }();
    if (!out) return fail(r.fix(std::move(out.error())));
    return {};
  }

  // The members of an object whose '{' was taken. `foreign_key`, when given, is a key that must not
  // occur (a union's tag that was read already); `within_depth` limits skipped values as kept
  // values are limited. Both serve readers that try a fast reading before an exact one.
  static Result<T> from_map(TextReader::Map& map, std::optional<std::string_view> foreign_key = {},
                            bool within_depth = false) {
    Result<T> out(std::in_place);
    if (auto s = fill_from_map(map, *out, foreign_key, within_depth); !s) return fail(std::move(s.error()));
    return out;
  }

  // The same into a default-constructed record, saving a move of the whole record.
  static Status fill_from_map(TextReader::Map& map, T& value, std::optional<std::string_view> foreign_key = {},
                              bool within_depth = false) {
    TextReader& r = map.reader();
    std::uint64_t seen = 0;
    for (;;) {
      std::string_view key;
      auto more = map.next_key(key);
      if (!more) return fail(std::move(more.error()));
      if (!*more) break;
      if (foreign_key && same_text(key, *foreign_key)) return fail(duplicate_field_error(*foreign_key));
      int i = index_of(key);
      if (i < 0) {
        if (auto s = unknown_from_text(map, key, value, within_depth); !s) return fail(std::move(s.error()));
        continue;
      }
      std::uint64_t bit = std::uint64_t{1} << i;
      if ((seen & bit) != 0) return fail(duplicate_field_error(key_at(static_cast<std::size_t>(i))));
      seen |= bit;
      if (auto s = map.colon(); !s) return fail(std::move(s.error()));
      Status s = at(static_cast<std::size_t>(i), [&](const auto& f) { return member_from_text(r, f, value); });
      if (!s) return fail(std::move(s.error()));
    }
    return check_missing(seen);
  }

  static Result<T> from_seq(TextReader::Seq& seq) {
    Result<T> out(std::in_place);
    if (auto s = fill_from_seq(seq, *out); !s) return fail(std::move(s.error()));
    return out;
  }

  static Status fill_from_seq(TextReader::Seq& seq, T& value) {
    std::size_t given = 0;
    bool ended = false;
    Status status;
    each_while([&](const auto& f) -> bool {
      if (!ended) {
        auto more = seq.next();
        if (!more) {
          status = fail(std::move(more.error()));
          return false;
        }
        ended = !*more;
      }
      if (!ended) {
        status = member_from_text(seq.reader(), f, value);
        ++given;
        return status.has_value();
      }
      if (f.presence != Presence::defaulted) {
        status = fail(invalid_length_error(given, with_elements(Table::expecting, N)));
        return false;
      }
      return true;
    });
    return status;
  }

  // Trees ---------------------------------------------------------------------------------------

  static Result<T> read(const Value& v, Tree mode) {
    if (const Object* object = v.as_object()) return from_members(*object, mode);
    if (const Array* array = v.as_array()) return from_elements(*array, mode);
    return fail(invalid_type_error(found(v, mode), Table::expecting));
  }

  // The members of an object; a member named `skip_key` is passed over (a union's tag).
  static Result<T> from_members(const Object& object, Tree mode, std::optional<std::string_view> skip_key = {}) {
    T value{};
    std::uint64_t seen = 0;
    for (const Member& m : object) {
      if (skip_key && same_text(m.key, *skip_key)) continue;
      int i = index_of(m.key);
      if (i < 0) {
        if constexpr (unknown_keys() == UnknownKeys::refuse) {
          return fail(unknown_field_error(m.key, all_names()));
        } else if constexpr (unknown_keys() == UnknownKeys::collect) {
          (value.*Table::extra).push_back(m.key, m.value);
        }
        continue;
      }
      std::uint64_t bit = std::uint64_t{1} << i;
      if ((seen & bit) != 0) return fail(duplicate_field_error(key_at(static_cast<std::size_t>(i))));
      seen |= bit;
      Status s = at(static_cast<std::size_t>(i), [&](const auto& f) { return member_from_tree(m.value, mode, f, value); });
      if (!s) return fail(std::move(s.error()));
    }
    if (auto s = check_missing(seen); !s) return fail(std::move(s.error()));
    return value;
  }

  // The elements of a positional list.
  static Result<T> from_elements(std::span<const Value> items, Tree mode) {
    T value{};
    std::size_t given = 0;
    Status status;
    each_while([&](const auto& f) -> bool {
      if (given < items.size()) {
        status = member_from_tree(items[given], mode, f, value);
        ++given;
        return status.has_value();
      }
      if (f.presence != Presence::defaulted) {
        status = fail(invalid_length_error(given, with_elements(Table::expecting, N)));
        return false;
      }
      return true;
    });
    if (!status) return fail(std::move(status.error()));
    if (given < items.size()) {
      return fail(invalid_length_error(items.size(), mode == Tree::value ? std::string("fewer elements in array")
                                                                   : elements_in_sequence(given)));
    }
    return value;
  }

  // Writing -------------------------------------------------------------------------------------

  template <class Sink>
  static void write(Sink& s, const T& v) {
    s.begin_object();
    write_members(s, v);
    s.end_object();
  }

  // The members alone, for writers that put their own members first (a union's tag).
  template <class Sink>
  static void write_members(Sink& s, const T& v) {
    each([&](const auto& f) {
      using F = std::remove_cvref_t<decltype(f)>;
      const auto& m = v.*F::member;
      if (f.emit == Emit::never) return;
      if constexpr (requires { m.empty(); }) {
        if (f.emit == Emit::unless_empty && m.empty()) return;
      }
      if constexpr (requires { m.has_value(); }) {
        if (f.emit == Emit::unless_none && !m.has_value()) return;
      }
      if constexpr (keys_need_no_escape) {
        s.plain_key(f.key());
      } else {
        s.key(f.key());
      }
      F::FieldCodec::write(s, m);
    });
    if constexpr (unknown_keys() == UnknownKeys::collect) {
      for (const Member& m : v.*Table::extra) {
        s.key(m.key);
        s.value(m.value);
      }
    }
  }

  // Table access --------------------------------------------------------------------------------

  template <class F>
  static constexpr void each(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { (f(std::get<I>(Table::fields)), ...); }(std::make_index_sequence<N>{});
  }
  // Stops at the first field for which `f` returns false.
  template <class F>
  static constexpr bool each_while(F&& f) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (f(std::get<I>(Table::fields)) && ...);
    }(std::make_index_sequence<N>{});
  }
  // Runs `f(field)` for the field at index i.
  template <class F>
  static Status at(std::size_t i, F&& f) {
    Status out;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((i == I ? (out = f(std::get<I>(Table::fields)), true) : false) || ...);
    }(std::make_index_sequence<N>{});
    return out;
  }

  static int index_of(std::string_view key) {
    int i = 0;
    int found_at = -1;
    each_while([&](const auto& f) {
      if (f.names.matches(key)) {
        found_at = i;
        return false;
      }
      ++i;
      return true;
    });
    return found_at;
  }

  static std::string_view key_at(std::size_t i) {
    std::string_view out;
    std::size_t j = 0;
    each([&](const auto& f) {
      if (j++ == i) out = f.key();
    });
    return out;
  }

  static std::vector<std::string_view> all_names() {
    std::vector<std::string_view> names;
    each([&](const auto& f) { f.names.append_sorted(names); });
    return names;
  }

 private:
  template <class F>
  static Status member_from_text(TextReader& r, const F&, T& value) {
    if constexpr (requires { F::FieldCodec::read_into(r, value.*F::member); }) {
      return F::FieldCodec::read_into(r, value.*F::member);
    } else {
      auto v = F::FieldCodec::read(r);
      if (!v) return fail(std::move(v.error()));
      value.*F::member = std::move(*v);
      return {};
    }
  }

  template <class F>
  static Status member_from_tree(const Value& item, Tree mode, const F&, T& value) {
    auto v = F::FieldCodec::read(item, mode);
    if (!v) return fail(std::move(v.error()));
    value.*F::member = std::move(*v);
    return {};
  }

  static Status unknown_from_text(TextReader::Map& map, std::string_view key, T& value, bool within_depth) {
    if constexpr (unknown_keys() == UnknownKeys::refuse) {
      (void)map;
      (void)value;
      (void)within_depth;
      return fail(unknown_field_error(key, all_names()));
    } else if constexpr (unknown_keys() == UnknownKeys::collect) {
      (void)within_depth;
      std::string name(key);
      if (auto s = map.colon(); !s) return s;
      auto v = map.reader().parse_value(Duplicates::keep);
      if (!v) return fail(std::move(v.error()));
      (value.*Table::extra).push_back(std::move(name), std::move(*v));
      return {};
    } else {
      (void)key;
      (void)value;
      if (auto s = map.colon(); !s) return s;
      return map.reader().skip_value(within_depth);
    }
  }

  static Status check_missing(std::uint64_t seen) {
    Status out;
    std::size_t i = 0;
    each_while([&](const auto& f) {
      if ((seen >> i++ & 1) == 0 && f.presence == Presence::required) {
        out = fail(missing_field_error(f.key()));
        return false;
      }
      return true;
    });
    return out;
  }
};

template <class T>
  requires Record<T>
struct Codec<T> : RecordCodec<T> {};

}  // namespace kvt::json
