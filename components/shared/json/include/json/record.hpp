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
// collected, in order, into the flattened `Object` member. The messages: "missing field `k`" (the
// first absent required field in table order), "duplicate field `k`" (named by its canonical key,
// also when given under an alias), "invalid type: F, expected struct X", "invalid length N,
// expected struct X with M elements". The record's default constructor supplies the defaults.
#include "result/try.hpp"
#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "json/codec.hpp"
#include "records_declare/declare.hpp"
#include "records_declare/read_record.hpp"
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
struct RecordCodec;

namespace detail {

// Reads a member from text, in place where its codec can.
template <class F, class T>
Status member_from_text(TextReader& r, T& value) {
  if constexpr (requires { field_codec<F>::read_into(r, value.*F::member); }) {
    return field_codec<F>::read_into(r, value.*F::member);
  } else {
    KVT_TRY_ASSIGN(v, field_codec<F>::read(r));
    value.*F::member = std::move(v);
    return {};
  }
}

template <class F, class T>
Status member_from_tree(const Value& item, Tree mode, T& value) {
  KVT_TRY_ASSIGN(v, field_codec<F>::read(item, mode));
  value.*F::member = std::move(v);
  return {};
}

// What every JSON source tells the one interpreter alike: its error type, and a message as a data
// error. Sources of entries also refuse unknown keys and need nothing at the end of collecting.
struct JsonSource {
  using Error = json::Error;
  static Error message(std::string text) { return Error::data(std::move(text)); }
};

struct JsonEntrySource : JsonSource {
  template <class T>
  static Status end_collected(T&) {
    return {};
  }
  static Error unknown_field(const records::EntryKey& key, std::span<const std::string_view> expected) {
    return unknown_field_error(key.text, expected);
  }
};

// The members of an object being read from text. Failures are bare, placed when the reader leaves
// the object. Its steps are inlined into the record's loop: contexts and event lists spend most
// of their time there.
class TextEntries : public JsonEntrySource {
 public:
  TextEntries(TextReader::Map& map, std::optional<std::string_view> foreign_key, bool within_depth)
      : map_(map), foreign_key_(foreign_key), within_depth_(within_depth) {}

  [[gnu::always_inline]] Result<bool> next(records::EntryKey& key) {
    Result<bool> more = map_.next_key(key.text);
    if (foreign_key_ && more && *more && same_text(key.text, *foreign_key_)) [[unlikely]] {
      return fail(duplicate_field_error(*foreign_key_));
    }
    return more;
  }
  template <class F, class T>
  [[gnu::always_inline]] Status read_field(const F&, T& value) {
    if (Status colon = map_.colon(); !colon) [[unlikely]] return colon;
    return member_from_text<F>(map_.reader(), value);
  }
  Status skip_value() {
    KVT_TRY(map_.colon());
    return map_.reader().skip_value(within_depth_);
  }
  template <class T>
  Status collect(const records::EntryKey& key, T& value) {
    std::string name(key.text);
    KVT_TRY(map_.colon());
    KVT_TRY_ASSIGN(v, map_.reader().parse_value(Duplicates::keep));
    RecordCodec<T>::extra(value).push_back(std::move(name), std::move(v));
    return {};
  }

 private:
  TextReader::Map& map_;
  std::optional<std::string_view> foreign_key_;
  bool within_depth_;
};

// The elements of a list being read from text as a record's positional form; what follows the
// fields is refused when the list must end.
class TextElements : public JsonSource {
 public:
  explicit TextElements(TextReader::Seq& seq) : seq_(seq) {}

  Result<bool> next() { return seq_.next(); }
  template <class F, class T>
  Status read_field(const F&, T& value) {
    return member_from_text<F>(seq_.reader(), value);
  }
  static Status end(std::size_t) { return {}; }

 private:
  TextReader::Seq& seq_;
};

// The members of an object in memory; a member named `skip_key` is passed over (a union's tag).
class TreeEntries : public JsonEntrySource {
 public:
  TreeEntries(const Object& object, Tree mode, std::optional<std::string_view> skip_key)
      : object_(object), mode_(mode), skip_key_(skip_key) {}

  Result<bool> next(records::EntryKey& key) {
    while (at_ < object_.size()) {
      const Member& m = object_[at_++];
      if (skip_key_ && same_text(m.key, *skip_key_)) continue;
      key.text = m.key;
      return true;
    }
    return false;
  }
  template <class F, class T>
  Status read_field(const F&, T& value) {
    return member_from_tree<F>(current().value, mode_, value);
  }
  static Status skip_value() { return {}; }
  template <class T>
  Status collect(const records::EntryKey&, T& value) {
    RecordCodec<T>::extra(value).push_back(current().key, current().value);
    return {};
  }

 private:
  [[nodiscard]] const Member& current() const { return object_[at_ - 1]; }
  const Object& object_;
  Tree mode_;
  std::optional<std::string_view> skip_key_;
  std::size_t at_ = 0;
};

// The elements of a list in memory as a record's positional form.
class TreeElements : public JsonSource {
 public:
  TreeElements(std::span<const Value> items, Tree mode) : items_(items), mode_(mode) {}

  Result<bool> next() { return at_ < items_.size() ? (++at_, true) : false; }
  template <class F, class T>
  Status read_field(const F&, T& value) {
    return member_from_tree<F>(items_[at_ - 1], mode_, value);
  }
  [[nodiscard]] Status end(std::size_t fields) const {
    if (items_.size() <= fields) return {};
    return fail(invalid_length_error(items_.size(), mode_ == Tree::value ? std::string("fewer elements in array")
                                                                      : elements_in_sequence(fields)));
  }

 private:
  std::span<const Value> items_;
  Tree mode_;
  std::size_t at_ = 0;
};

}  // namespace detail

template <class T>
struct RecordCodec {
  using Table = records::RecordTable<T>;
  static constexpr std::size_t N = Table::N;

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
    detail::TextEntries entries(map, foreign_key, within_depth);
    return records::read_record_entries(entries, value);
  }

  // The elements of a list whose '[' was taken, as the fields in table order.
  static Status fill_from_seq(TextReader::Seq& seq, T& value) {
    detail::TextElements elements(seq);
    return records::read_record_positional(elements, value);
  }

  // Trees ---------------------------------------------------------------------------------------

  static Result<T> read(const Value& v, Tree mode) {
    if (const Object* object = v.as_object()) return from_members(*object, mode);
    if (const Array* array = v.as_array()) return from_elements(*array, mode);
    return fail(invalid_type_error(found(v, mode), expecting()));
  }

  // The members of an object; a member named `skip_key` is passed over (a union's tag).
  static Result<T> from_members(const Object& object, Tree mode, std::optional<std::string_view> skip_key = {}) {
    Result<T> out(std::in_place);
    detail::TreeEntries entries(object, mode, skip_key);
    KVT_TRY(records::read_record_entries(entries, *out));
    return out;
  }

  // The elements of a positional list.
  static Result<T> from_elements(std::span<const Value> items, Tree mode) {
    Result<T> out(std::in_place);
    detail::TreeElements elements(items, mode);
    KVT_TRY(records::read_record_positional(elements, *out));
    return out;
  }

  // Writing -------------------------------------------------------------------------------------

  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return records::DeclaredWriter<Codec>::write_record(s, v);
  }

  // The flattened member that collects unknown entries.
  static auto& extra(T& value) {
    using F = std::remove_cvref_t<decltype(std::get<Table::flattened_index>(records::RecordOf<T>::fields))>;
    return value.*(F::member);
  }
};

template <class T>
  requires Record<T>
struct Codec<T> : RecordCodec<T> {};

}  // namespace kvt::json
