#pragma once
// The one reader of declared records, written once over any source of entries: a YAML mapping
// read directly, buffered content, a Python mapping, JSON text or a parsed JSON value. What the
// sources share lives here (which key names which field, repeats, absent fields and their
// defaults, the unknown-key policy, the positional form); what they do not (how a key is read,
// how a value is read into a member, where a failure is placed, how unknown entries are kept) is
// the source's. The messages are the decode vocabulary's: "duplicate field `k`" (the canonical
// key, also when given under an alias), "missing field `k`" (the first absent required field in
// declaration order, once the entries are read), "unknown field `k`, expected ...", "invalid
// length i, expected struct X with N elements".
//
// A source of entries (a mapping being read) offers:
//
//   using Error = ...;                                  // its error type
//   Result<bool> next(EntryKey& key);                   // the next key; false at the end
//   template <class F, class T> Status read_field(const F& decl, T& out);  // the entry's value
//   Status skip_value();                                // the entry's value, passed over
//   template <class T> Status collect(const EntryKey&, T& out);  // UnknownKeys::collect: keeps it
//   template <class T> Status end_collected(T& out);    // collect: after every entry was read
//   Error unknown_field(const EntryKey&, std::span<const std::string_view> expected);
//   Error message(std::string text);                    // a bare message, placed as the source does
//   static constexpr bool positions = true;             // optional: keys may be positions
//   static constexpr bool inline_fields = true;         // optional: see inlines_fields
//
// A source of a positional form (a sequence holding the fields in declaration order) offers:
//
//   Result<bool> next();                                // true when another element follows
//   template <class F, class T> Status read_field(const F& decl, T& out);
//   Status end(std::size_t fields);                     // after the fields: what is left over
//   Error message(std::string text);
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "decode/messages.hpp"
#include "records_declare/declare.hpp"

namespace kvt::records {

// A key as a source gives it: a text, or (buffered content only) a field's position given as an
// unsigned integer.
struct EntryKey {
  std::string_view text;
  bool is_position = false;
  std::uint64_t position = 0;
};

namespace detail {

template <class S>
using SourceStatus = std::expected<void, typename S::Error>;

// Reads field I of T from the source's current entry.
template <class T, class S, std::size_t I>
SourceStatus<S> read_field(S& s, T& out) {
  return s.read_field(std::get<I>(RecordOf<T>::fields), out);
}

// Reads field i: one indirect call whose result is returned as it is, so that the record's loop
// stays small whatever the record.
template <class T, class S>
SourceStatus<S> read_field_at(S& s, std::size_t i, T& out) {
  static constexpr auto readers = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<SourceStatus<S> (*)(S&, T&), sizeof...(I)>{&read_field<T, S, I>...};
  }(std::make_index_sequence<RecordTable<T>::N>{});
  return readers[i](s, out);
}

// Whether a source wants its fields found and read inline (read_named_field) rather than through
// the table's lookup and one indirect call: for sources whose every step is a few instructions,
// whose status is a bare flag, and whose records are few and small.
template <class S>
constexpr bool inlines_fields() {
  if constexpr (requires { S::inline_fields; }) {
    return S::inline_fields;
  } else {
    return false;
  }
}

// Whether `key` is name A of field I (0: its key, then its aliases). The name and its words are
// constants here, so the comparison is a length test and two word compares (and the rest of a name
// longer than sixteen bytes).
template <class T, std::size_t I, std::size_t A>
[[gnu::always_inline]] inline bool is_name(std::string_view key) {
  constexpr const Names& names = RecordTable<T>::names[I];
  constexpr std::string_view name = A == 0 ? names.name : names.aliases[A - 1];
  constexpr NameWords words = NameWords::of(name);
  if (key.size() != name.size()) return false;
  if constexpr (name.size() <= 16) {
    return NameWords::of(std::string_view(key.data(), name.size())) == words;
  } else {
    return NameWords::of(std::string_view(key.data(), name.size())) == words &&
           std::memcmp(key.data(), name.data(), name.size()) == 0;
  }
}

// Whether `key` names field I: its key or an alias; never the flattened field.
template <class T, std::size_t I>
[[gnu::always_inline]] inline bool names_field(std::string_view key) {
  if constexpr (RecordTable<T>::flattened[I]) {
    return false;
  } else {
    return [&]<std::size_t... A>(std::index_sequence<A...>) {
      return (is_name<T, I, A>(key) || ...);
    }(std::make_index_sequence<RecordTable<T>::names[I].count()>{});
  }
}

// Whether every field absent from `seen` may be left as it is: no required field missing and no
// default to make. Checked on one word before the field-by-field pass that runs otherwise.
template <class T>
struct AbsentFields {
  static constexpr std::size_t N = RecordTable<T>::N;
  static constexpr bool makes_defaults = []<std::size_t... I>(std::index_sequence<I...>) {
    return ((std::get<I>(RecordOf<T>::fields).make_default != nullptr) || ...);
  }(std::make_index_sequence<N>{});
  static constexpr std::uint64_t required = [] {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < N && i < 64; ++i) {
      if (RecordTable<T>::presence[i] == Presence::required) mask |= std::uint64_t{1} << i;
    }
    return mask;
  }();
};

// Which fields were given, one bit each.
template <std::size_t N>
class SeenFields {
 public:
  [[nodiscard]] bool test(std::size_t i) const {
    if constexpr (N <= 64) {
      return (bits_ >> i & 1) != 0;
    } else {
      return bits_.test(i);
    }
  }
  void set(std::size_t i) {
    if constexpr (N <= 64) {
      bits_ |= std::uint64_t{1} << i;
    } else {
      bits_.set(i);
    }
  }
  // Whether every field of `mask` was given (records of up to 64 fields).
  [[nodiscard]] bool all_of(std::uint64_t mask) const {
    if constexpr (N <= 64) {
      return (bits_ & mask) == mask;
    } else {
      return false;
    }
  }

 private:
  std::conditional_t<N <= 64, std::uint64_t, std::bitset<N>> bits_{};
};

// Whether a source may name a field by its position (buffered content does).
template <class S>
constexpr bool takes_positions() {
  if constexpr (requires { S::positions; }) {
    return S::positions;
  } else {
    return false;
  }
}

// The default of field I when it was not given (a table's default_to value; otherwise the member
// keeps what the record's default constructor gave it).
template <class T, std::size_t I>
void give_default(T& out) {
  constexpr auto& f = std::get<I>(RecordOf<T>::fields);
  if (f.presence == Presence::defaulted && f.make_default != nullptr) out.*(std::remove_cvref_t<decltype(f)>::member) = f.make_default();
}

// Field I read from the source's current entry, unless it was given before.
template <class T, class S, std::size_t I, class Seen>
[[gnu::always_inline]] inline SourceStatus<S> read_field_once(S& s, Seen& seen, T& out) {
  if (seen.test(I)) return std::unexpected(s.message(decode::duplicate_field(RecordTable<T>::names[I].name)));
  seen.set(I);
  return read_field<T, S, I>(s, out);
}

// For sources that inline their fields: the field `key` names, found by comparing the key with each
// field's names in table order (the first that matches wins, as in the table's lookup) and read
// at once, each field's reading inlined at its match. False when no field has that name; the
// reading's result in `status`.
template <class T, class S, class Seen>
[[gnu::always_inline]] inline bool read_named_field(S& s, std::string_view key, Seen& seen, T& out,
                                                    SourceStatus<S>& status) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ((names_field<T, I>(key) ? (status = read_field_once<T, S, I>(s, seen, out), true) : false) || ...);
  }(std::make_index_sequence<RecordTable<T>::N>{});
}

}  // namespace detail

// Fills a default-constructed record from the entries of a mapping.
template <class T, class S>
detail::SourceStatus<S> read_record_entries(S& s, T& out) {
  using Table = RecordTable<T>;
  constexpr std::size_t N = Table::N;
  detail::SeenFields<N> seen;
  EntryKey key;
  for (;;) {
    auto more = s.next(key);
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) break;
    int i = -1;
    if constexpr (detail::inlines_fields<S>() && !detail::takes_positions<S>()) {
      detail::SourceStatus<S> read;
      if (detail::read_named_field(s, key.text, seen, out, read)) {
        if (!read) [[unlikely]] return read;
        continue;
      }
    } else if (detail::takes_positions<S>() && key.is_position) {
      // A numeric key names a field by its position.
      if (key.position < N) {
        i = static_cast<int>(key.position);
      } else if constexpr (Table::unknown == UnknownKeys::refuse) {
        return std::unexpected(s.message(decode::invalid_value(decode::Found::unsigned_integer(key.position),
                                                               "field index 0 <= i < " + std::to_string(N))));
      }
    } else {
      i = Table::find(key.text);
    }
    if (i < 0) {
      if constexpr (Table::unknown == UnknownKeys::refuse) {
        return std::unexpected(s.unknown_field(key, Table::expected));
      } else if constexpr (Table::unknown == UnknownKeys::collect) {
        if (auto c = s.collect(key, out); !c) return c;
      } else {
        if (auto c = s.skip_value(); !c) return c;
      }
      continue;
    }
    const auto at = static_cast<std::size_t>(i);
    if (seen.test(at)) return std::unexpected(s.message(decode::duplicate_field(Table::names[at].name)));
    seen.set(at);
    auto read = detail::read_field_at(s, at, out);
    if (!read) [[unlikely]] return std::unexpected(std::move(read.error()));
  }
  using Absent = detail::AbsentFields<T>;
  if (!Absent::makes_defaults && seen.all_of(Absent::required)) {
    if constexpr (Table::unknown == UnknownKeys::collect) return s.end_collected(out);
    return {};
  }
  // Absent fields: the first required one fails; defaulted ones take their defaults.
  detail::SourceStatus<S> result;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)(([&] {
       if (seen.test(I)) return true;
       constexpr auto& f = std::get<I>(RecordOf<T>::fields);
       if (f.presence == Presence::required) {
         result = std::unexpected(s.message(decode::missing_field(f.key())));
         return false;
       }
       detail::give_default<T, I>(out);
       return true;
     }() && ...));
  }(std::make_index_sequence<N>{});
  if (!result) return result;
  if constexpr (Table::unknown == UnknownKeys::collect) return s.end_collected(out);
  return result;
}

namespace detail {

// The index of field F in T's table.
template <class T, class F>
constexpr std::size_t field_index() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t at = 0;
    (void)((std::is_same_v<std::remove_cvref_t<decltype(std::get<I>(RecordOf<T>::fields))>, F> ? (at = I, true)
                                                                                                : false) ||
           ...);
    return at;
  }(std::make_index_sequence<RecordTable<T>::N>{});
}

// A source of entries, passed through, that notes which fields were read.
template <class T, class S>
class NotingEntries {
 public:
  using Error = typename S::Error;
  static constexpr bool positions = takes_positions<S>();
  static constexpr bool inline_fields = inlines_fields<S>();

  explicit NotingEntries(S& source) : s_(source) {}

  [[gnu::always_inline]] auto next(EntryKey& key) { return s_.next(key); }
  template <class F, class M>
  [[gnu::always_inline]] SourceStatus<S> read_field(const F& decl, M& out) {
    read_.set(field_index<T, F>());
    return s_.read_field(decl, out);
  }
  SourceStatus<S> skip_value() { return s_.skip_value(); }
  template <class M>
  SourceStatus<S> collect(const EntryKey& key, M& out) {
    return s_.collect(key, out);
  }
  template <class M>
  SourceStatus<S> end_collected(M& out) {
    return s_.end_collected(out);
  }
  Error unknown_field(const EntryKey& key, std::span<const std::string_view> expected) {
    return s_.unknown_field(key, expected);
  }
  Error message(std::string text) { return s_.message(std::move(text)); }

  [[nodiscard]] const SeenFields<RecordTable<T>::N>& read() const { return read_; }

 private:
  S& s_;
  SeenFields<RecordTable<T>::N> read_;
};

// Field I as a default-constructed record holds it, assigned so that the member keeps its storage.
template <class T, std::size_t I>
void reset_to_blank(T& out) {
  static const T blank{};
  constexpr auto member = std::remove_cvref_t<decltype(std::get<I>(RecordOf<T>::fields))>::member;
  auto& value = out.*member;
  if constexpr (requires { value.clear(); }) {
    // Texts and lists are mostly empty by default: emptied, they keep their storage.
    if ((blank.*member).empty()) return value.clear();
  } else if constexpr (requires { value.reset(); }) {
    if (!(blank.*member).has_value()) return value.reset();
  }
  value = blank.*member;
}

}  // namespace detail

// Fills a record that holds an earlier value (a record read again and again, one item of a long
// list after another) from the entries of a mapping, with the result and messages of
// read_record_entries into a default-constructed record. The source reads each given field into
// the member as it stands, so that texts and lists keep their storage if it wants; every field not
// given is reset to its default (copied from a default-constructed record, which keeps storage
// too). On failure the record is valid but unspecified.
template <class T, class S>
detail::SourceStatus<S> read_record_entries_reusing(S& s, T& existing) {
  using Table = RecordTable<T>;
  // Collected entries are appended to the flattened member: it must start out empty.
  if constexpr (Table::flattened_index >= 0) detail::reset_to_blank<T, Table::flattened_index>(existing);
  detail::NotingEntries<T, S> noting(s);
  if (auto status = read_record_entries(noting, existing); !status) return status;
  // Absent fields: those with a default of their own have it already.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (([&] {
       constexpr auto& f = std::get<I>(RecordOf<T>::fields);
       if (noting.read().test(I) || f.flattened) return;
       if (f.presence == Presence::defaulted && f.make_default != nullptr) return;
       detail::reset_to_blank<T, I>(existing);
     }()),
     ...);
  }(std::make_index_sequence<Table::N>{});
  return {};
}

// The number of fields in a record's positional form: all but the flattened one.
template <class T>
inline constexpr std::size_t kPositionalFields = RecordTable<T>::N - (RecordTable<T>::flattened_index >= 0 ? 1 : 0);

// "struct X with 1 element", "struct X with 8 elements"
inline std::string with_elements(std::string_view expecting, std::size_t n) {
  std::string out(expecting);
  out += " with ";
  out += std::to_string(n);
  out += n == 1 ? " element" : " elements";
  return out;
}

// "1 element in sequence", "3 elements in sequence"
inline std::string elements_in_sequence(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " element in sequence" : " elements in sequence");
}

// Fills a default-constructed record from a sequence of its fields in declaration order. A
// sequence that ends early leaves the remaining defaulted fields at their defaults; the first
// other field fails with its position (the number of fields before it).
template <class T, class S>
detail::SourceStatus<S> read_record_positional(S& s, T& out) {
  using Table = RecordTable<T>;
  std::size_t position = 0;
  bool ended = false;
  detail::SourceStatus<S> status;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)(([&] {
       constexpr auto& f = std::get<I>(RecordOf<T>::fields);
       if (f.flattened) return true;
       if (!ended) {
         auto more = s.next();
         if (!more) {
           status = std::unexpected(std::move(more.error()));
           return false;
         }
         ended = !*more;
       }
       ++position;
       if (!ended) {
         status = s.read_field(f, out);
         return status.has_value();
       }
       if (f.presence != Presence::defaulted) {
         status = std::unexpected(
             s.message(decode::invalid_length(position - 1, with_elements(Table::expecting(), kPositionalFields<T>))));
         return false;
       }
       detail::give_default<T, I>(out);
       return true;
     }() && ...));
  }(std::make_index_sequence<Table::N>{});
  if (!status) return status;
  return s.end(kPositionalFields<T>);
}

}  // namespace kvt::records
