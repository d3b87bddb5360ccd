#pragma once
// The YAML codecs of records declared in records_declare/declare.hpp: the declaration drives
// Schema<T> (records are then values like any other; py_record.hpp reads them from Python values):
//   - direct YAML: a mapping (an empty plain scalar reads as one); keys compared byte for byte;
//     a known key given twice fails with "duplicate field `k`" before its value is read; an unknown
//     key is skipped whole, collected, or refused with "unknown field `k`, expected ..." placed at
//     the key; at the end the first missing required field in declaration order fails with
//     "missing field `k`"; any other node fails with "invalid type: ..., expected struct X";
//   - buffered content: the same from a map, or from a sequence of the field values in order
//     ("invalid length i, expected struct X with N elements"); a record that collects unknown keys
//     has no such order and is read from a map only ("invalid type: sequence, expected struct X");
//   - writing: the fields in declaration order, as each field's write policy says.
#include "result/try.hpp"
#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "records_declare/declare.hpp"
#include "records_declare/read_record.hpp"
#include "records/schema.hpp"
#include "records_declare/write.hpp"

namespace kvt::records {

// The codec that reads and writes a field: the one its declaration names, else Schema<M>.
template <class F>
using field_schema =
    std::conditional_t<std::is_same_v<typename F::codec, DefaultCodec>, Schema<typename F::Type>, typename F::codec>;

using CollectedEntries = std::vector<std::pair<yaml::Content, yaml::Content>>;

template <class T>
struct RecordCodec;

// The entries of a YAML mapping read directly: keys are any scalar's text; an unknown key is
// refused at the key itself; collected values are buffered.
class YamlEntries {
 public:
  using Error = yaml::Error;
  explicit YamlEntries(yaml::MapAccess& m) : m_(m) {}

  yaml::Result<bool> next(EntryKey& key) {
    KVT_TRY_ASSIGN(more, m_.next());
    if (!more) return false;
    KVT_TRY_ASSIGN(text, m_.key("field identifier"));
    key.text = text;
    return true;
  }
  // Texts, lists, maps and optional values are read in their member; a record member is read
  // whole and moved in, as its default may differ from a fresh record's.
  template <class F, class T>
  yaml::Status read_field(const F&, T& out) {
    return m_.value([&](yaml::Cursor& v) { return read_yaml_into<field_schema<F>>(v, out.*(F::member)); });
  }
  yaml::Status skip_value() { return m_.skip_value(); }
  template <class T>
  yaml::Status collect(const EntryKey& key, T&) {
    yaml::Content k = yaml::Content::string(key.text);
    KVT_TRY_ASSIGN(value, m_.value([](yaml::Cursor& v) { return v.read_content(); }));
    collected_.emplace_back(std::move(k), std::move(value));
    return {};
  }
  template <class T>
  yaml::Status end_collected(T& out) {
    return RecordCodec<T>::read_collected(collected_, out);
  }
  [[nodiscard]] Error unknown_field(const EntryKey& key, std::span<const std::string_view> expected) const {
    return m_.key_error(decode::unknown_field(key.text, expected));
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  yaml::MapAccess& m_;
  CollectedEntries collected_;
};

// The entries of a buffered map: keys are texts, bytes (compared as text) or a field's position.
class ContentEntries {
 public:
  using Error = yaml::Error;
  static constexpr bool positions = true;
  explicit ContentEntries(const yaml::Content& map) : map_(map) {}

  yaml::Result<bool> next(EntryKey& key) {
    if (at_ == map_.map_size()) return false;
    const yaml::Content& k = map_.key(at_++);
    switch (k.kind()) {
      case yaml::Content::Kind::String:
      case yaml::Content::Kind::Bytes:
        key = EntryKey{k.text()};
        return true;
      case yaml::Content::Kind::U64:
        // Only a numeric key of an identifier's width names a field.
        if (!is_position(k)) return content_invalid_type(k, "field identifier");
        key = EntryKey{{}, true, k.u64()};
        return true;
      default:
        return content_invalid_type(k, "field identifier");
    }
  }
  template <class F, class T>
  yaml::Status read_field(const F&, T& out) {
    KVT_TRY_ASSIGN(value, field_schema<F>::read_buffered(map_.value(at_ - 1)));
    out.*(F::member) = std::move(value);
    return {};
  }
  static yaml::Status skip_value() { return {}; }
  template <class T>
  yaml::Status collect(const EntryKey&, T&) {
    collected_.emplace_back(map_.key(at_ - 1), map_.value(at_ - 1));
    return {};
  }
  template <class T>
  yaml::Status end_collected(T& out) {
    return RecordCodec<T>::read_collected(collected_, out);
  }
  [[nodiscard]] Error unknown_field(const EntryKey&, std::span<const std::string_view> expected) const {
    return message(decode::unknown_field(identifier_text(map_.key(at_ - 1)), expected));
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  const yaml::Content& map_;
  std::size_t at_ = 0;
  CollectedEntries collected_;
};

// A buffered sequence holding a record's fields in order.
class ContentElements {
 public:
  using Error = yaml::Error;
  explicit ContentElements(std::span<const yaml::Content> items) : items_(items) {}

  yaml::Result<bool> next() { return at_ < items_.size() ? (++at_, true) : false; }
  template <class F, class T>
  yaml::Status read_field(const F&, T& out) {
    KVT_TRY_ASSIGN(value, field_schema<F>::read_buffered(items_[at_ - 1]));
    out.*(F::member) = std::move(value);
    return {};
  }
  [[nodiscard]] yaml::Status end(std::size_t fields) const {
    if (items_.size() > fields) return yaml::fail_message(decode::invalid_length(items_.size(), elements_in_sequence(fields)));
    return {};
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  std::span<const yaml::Content> items_;
  std::size_t at_ = 0;
};

// The generic machinery over one record's declaration.
template <class T>
struct RecordCodec {
  using R = RecordOf<T>;
  using Table = RecordTable<T>;
  static constexpr std::size_t N = Table::N;

  static constexpr UnknownKeys unknown() { return Table::unknown; }
  static std::string_view expecting() { return Table::expecting(); }

  template <std::size_t I>
  static yaml::Status read_flattened_field(const CollectedEntries& entries, T& out) {
    constexpr auto& f = std::get<I>(R::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    if constexpr (requires { field_schema<F>::read_flattened(entries); }) {
      if (!f.flattened) return {};
      KVT_TRY_ASSIGN(v, field_schema<F>::read_flattened(entries));
      out.*(F::member) = std::move(v);
    }
    return {};
  }

  // The flattened fields read from the collected entries, in declaration order.
  static yaml::Status read_collected(const CollectedEntries& entries, T& out) {
    yaml::Status s;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((s = read_flattened_field<I>(entries, out), s.has_value()) && ...);
    }(std::make_index_sequence<N>{});
    return s;
  }

  // Direct YAML ------------------------------------------------------------------------------

  static yaml::Result<T> read(yaml::Cursor& c) {
    // One result, filled in place and returned as it is (no move of the record on the way out).
    yaml::Result<T> out(std::in_place);
    if (auto s = fill(c, *out); !s) [[unlikely]] out = std::unexpected(std::move(s.error()));
    return out;
  }

  // Fills a default-constructed record (a list's new element, an optional's new value).
  static yaml::Status fill(yaml::Cursor& c, T& out) {
    // A record that collects unknown keys builds their values whole: the replays of the whole
    // record are counted before any of it is built.
    if constexpr (unknown() == UnknownKeys::collect) return c.prepaid([&](yaml::Cursor& pc) { return fill_entries(pc, out); });
    return fill_entries(c, out);
  }

  static yaml::Status fill_entries(yaml::Cursor& c, T& out) {
    return c.map(expecting(), [&](yaml::MapAccess& m) -> yaml::Status {
      YamlEntries entries(m);
      return read_record_entries(entries, out);
    });
  }

  // Buffered content -------------------------------------------------------------------------

  // A map, or a sequence of the fields in order (but for a record that collects unknown keys,
  // whose entries have no order).
  static yaml::Result<T> read_buffered(const yaml::Content& c) {
    yaml::Result<T> out(std::in_place);
    if (c.kind() == yaml::Content::Kind::Map) {
      ContentEntries entries(c);
      KVT_TRY(read_record_entries(entries, *out));
      return out;
    }
    if (c.kind() == yaml::Content::Kind::Seq && unknown() != UnknownKeys::collect) {
      ContentElements elements(c.items());
      KVT_TRY(read_record_positional(elements, *out));
      return out;
    }
    return content_invalid_type(c, expecting());
  }

  // Writing ------------------------------------------------------------------------------------

  static std::size_t count_entries(const T& v) { return DeclaredWriter<Schema>::count_entries(v); }
  template <class Sink>
  static bool write_entries(Sink& s, const T& v) {
    return DeclaredWriter<Schema>::write_entries(s, v);
  }
  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return DeclaredWriter<Schema>::write_record(s, v);
  }
};

template <Record T>
struct Schema<T> : RecordCodec<T> {};

}  // namespace kvt::records
