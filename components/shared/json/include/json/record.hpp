#pragma once
// The JSON codecs of records declared in records_declare/declare.hpp (see the records guide).
//
//   struct ColumnRef { std::string model; std::string column; };
//
//   template <> struct kvt::records::RecordOf<ColumnRef> {
//     static constexpr std::string_view name = "ColumnRef";
//     static constexpr UnknownKeys unknown = UnknownKeys::skip;
//     static constexpr auto fields = std::tuple{
//         field<&ColumnRef::model>("model"),
//         field<&ColumnRef::column>("column").defaulted().alias("col"),
//     };
//   };
//
// A record is read from an object (keys in any order, matched exactly against each field's key and
// aliases) or from a list holding the fields in table order (the positional form): `optional`
// fields may be absent from an object but must stand in a list, `defaulted` ones may also be left
// off the end of a list. Unknown keys are skipped, refused ("unknown field `k`, expected ...") or
// collected, in order, into the flattened `Object` member. The messages are the reference
// reader's: "missing field `k`" (the first absent required field in table order), "duplicate field
// `k`" (named by its canonical key, also when given under an alias), "invalid type: F, expected
// struct X", "invalid length N, expected struct X with M elements". The record's default
// constructor supplies the defaults.
#include "result/try.hpp"
#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "json/codec.hpp"
#include "records_declare/declare.hpp"
#include "records_declare/write.hpp"

namespace kvt::json {

using records::Presence;
using records::Record;
using records::same_text;
using records::UnknownKeys;

// The codec of a field: the one its declaration names, else Codec<M>.
template <class F>
using field_codec = std::conditional_t<std::is_same_v<typename F::codec, records::DefaultCodec>,
                                       Codec<typename F::Type>, typename F::codec>;

template <class T>
struct RecordCodec {
  using Table = records::RecordTable<T>;
  static constexpr std::size_t N = Table::N;
  static_assert(N <= 64, "a record has at most 64 fields");

  // The fields of the positional form: all but the flattened one.
  static constexpr std::size_t positional = N - (Table::flattened_index >= 0 ? 1 : 0);

  static constexpr UnknownKeys unknown_keys() { return Table::unknown; }
  static std::string_view expecting() { return Table::expecting(); }

  // Text ----------------------------------------------------------------------------------------

  static Result<T> read(TextReader& r) {
    Result<T> out(std::in_place);
    KVT_TRY(read_into(r, *out));
    return out;
  }

  // Fills a default-constructed record.
  static Status read_into(TextReader& r, T& value) {
    KVT_TRY_ASSIGN(c, detail::start_of_value(r));
    Status out = [&]() -> Status {
      if (c == '{') return r.in_object<void>([&](TextReader::Map& map) { return fill_from_map(map, value); });
      if (c == '[') return r.in_list<void>([&](TextReader::Seq& seq) { return fill_from_seq(seq, value); });
      return fail(r.invalid_type(expecting()));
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
    KVT_TRY(fill_from_map(map, *out, foreign_key, within_depth));
    return out;
  }

  // The same into a default-constructed record, saving a move of the whole record.
  static Status fill_from_map(TextReader::Map& map, T& value, std::optional<std::string_view> foreign_key = {},
                              bool within_depth = false) {
    TextReader& r = map.reader();
    std::uint64_t seen = 0;
    for (;;) {
      std::string_view key;
      KVT_TRY_ASSIGN(more, map.next_key(key));
      if (!more) break;
      if (foreign_key && same_text(key, *foreign_key)) return fail(duplicate_field_error(*foreign_key));
      int i = index_of(key);
      if (i < 0) {
        KVT_TRY(unknown_from_text(map, key, value, within_depth));
        continue;
      }
      std::uint64_t bit = std::uint64_t{1} << i;
      if ((seen & bit) != 0) return fail(duplicate_field_error(key_at(static_cast<std::size_t>(i))));
      seen |= bit;
      KVT_TRY(map.colon());
      Status s = Table::template at<Status>(static_cast<std::size_t>(i), [&](const auto& f) { return member_from_text(r, f, value); });
      if (!s) return fail(std::move(s.error()));
    }
    return check_missing(seen);
  }

  static Result<T> from_seq(TextReader::Seq& seq) {
    Result<T> out(std::in_place);
    KVT_TRY(fill_from_seq(seq, *out));
    return out;
  }

  // A list that ends early leaves the remaining defaulted fields at their defaults; the first other
  // field fails with its position in the list (the number of fields before it), which exceeds the
  // number of elements given when defaulted fields were passed on the way.
  static Status fill_from_seq(TextReader::Seq& seq, T& value) {
    std::size_t position = 0;
    bool ended = false;
    Status status;
    Table::each_while([&](const auto& f) -> bool {
      if (f.flattened) return true;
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
        ++position;
        return status.has_value();
      }
      if (f.presence != Presence::defaulted) {
        status = fail(invalid_length_error(position, with_elements(expecting(), positional)));
        return false;
      }
      ++position;
      return true;
    });
    return status;
  }

  // Trees ---------------------------------------------------------------------------------------

  static Result<T> read(const Value& v, Tree mode) {
    if (const Object* object = v.as_object()) return from_members(*object, mode);
    if (const Array* array = v.as_array()) return from_elements(*array, mode);
    return fail(invalid_type_error(found(v, mode), expecting()));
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
          extra(value).push_back(m.key, m.value);
        }
        continue;
      }
      std::uint64_t bit = std::uint64_t{1} << i;
      if ((seen & bit) != 0) return fail(duplicate_field_error(key_at(static_cast<std::size_t>(i))));
      seen |= bit;
      Status s = Table::template at<Status>(static_cast<std::size_t>(i), [&](const auto& f) { return member_from_tree(m.value, mode, f, value); });
      if (!s) return fail(std::move(s.error()));
    }
    KVT_TRY(check_missing(seen));
    return value;
  }

  // The elements of a positional list (failures as in fill_from_seq).
  static Result<T> from_elements(std::span<const Value> items, Tree mode) {
    T value{};
    std::size_t position = 0;
    Status status;
    Table::each_while([&](const auto& f) -> bool {
      if (f.flattened) return true;
      if (position < items.size()) {
        status = member_from_tree(items[position], mode, f, value);
        ++position;
        return status.has_value();
      }
      if (f.presence != Presence::defaulted) {
        status = fail(invalid_length_error(position, with_elements(expecting(), positional)));
        return false;
      }
      ++position;
      return true;
    });
    if (!status) return fail(std::move(status.error()));
    const std::size_t given = std::min(position, items.size());
    if (given < items.size()) {
      return fail(invalid_length_error(items.size(), mode == Tree::value ? std::string("fewer elements in array")
                                                                   : elements_in_sequence(given)));
    }
    return value;
  }

  // Writing -------------------------------------------------------------------------------------

  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return records::DeclaredWriter<Codec>::write_record(s, v);
  }

  // Table access --------------------------------------------------------------------------------

  static int index_of(std::string_view key) { return Table::find(key); }
  static constexpr std::string_view key_at(std::size_t i) { return Table::names[i].name; }
  static constexpr std::span<const std::string_view> all_names() { return Table::expected; }

  // The flattened member that collects unknown entries.
  static auto& extra(T& value) {
    using F = std::remove_cvref_t<decltype(std::get<Table::flattened_index>(records::RecordOf<T>::fields))>;
    return value.*(F::member);
  }

 private:
  template <class F>
  static Status member_from_text(TextReader& r, const F&, T& value) {
    if constexpr (requires { field_codec<F>::read_into(r, value.*F::member); }) {
      return field_codec<F>::read_into(r, value.*F::member);
    } else {
      KVT_TRY_ASSIGN(v, field_codec<F>::read(r));
      value.*F::member = std::move(v);
      return {};
    }
  }

  template <class F>
  static Status member_from_tree(const Value& item, Tree mode, const F&, T& value) {
    KVT_TRY_ASSIGN(v, field_codec<F>::read(item, mode));
    value.*F::member = std::move(v);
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
      KVT_TRY_ASSIGN(v, map.reader().parse_value(Duplicates::keep));
      extra(value).push_back(std::move(name), std::move(v));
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
    Table::each_while([&](const auto& f) {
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
