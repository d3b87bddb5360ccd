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
#include "result/try.hpp"
#include <optional>
#include <type_traits>
#include <vector>

#include "json/codec.hpp"
#include "json/record.hpp"
#include "json/unions.hpp"
#include "records_declare/read_record.hpp"

namespace kvt::json {

template <class T>
Status read_reusing(TextReader& r, T& out);
template <class T>
Status read_reusing(TextReader& r, std::vector<T>& items);
template <class T>
Status read_reusing(TextReader& r, std::optional<T>& out);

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
      return read_reusing(map_.reader(), value.*F::member);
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

// Calls `f(std::integral_constant<I>)` for alternative i < N, compared in turn: a handful of
// variants, each call inlined.
template <std::size_t N, class F>
Status with_each_alternative(std::size_t i, F&& f) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    Status out;
    (void)((i == I ? (out = f(std::integral_constant<std::size_t, I>{}), true) : false) || ...);
    return out;
  }(std::make_index_sequence<N>{});
}

// An internally tagged union whose tag comes first, the usual form, read into the variant the
// union holds when the tag names it again. False wherever the union's own reading must decide
// (the object is then read again from its start that way), which makes this reading accept only
// what that one accepts, with the same result.
template <class V>
bool tag_first_reusing(TextReader& r, V& out) {
  using Union = UnionTable<V>;
  using Table = records::UnionOf<V>;
  Status s = r.in_object<void>([&](TextReader::Map& map) -> Status {
    std::string_view key;
    KVT_TRY_ASSIGN(more, map.next_key(key));
    if (!more || !same_text(key, Table::tag)) return fail(missing_field_error(Table::tag));
    KVT_TRY(map.colon());
    if (r.peek_ws() != '"') return fail(missing_field_error(Table::tag));
    r.eat();
    KVT_TRY_ASSIGN(name, r.parse_string());
    const int tag = Union::find(name);
    if (tag < 0) return fail(missing_field_error(Table::tag));
    return with_each_alternative<Union::N>(static_cast<std::size_t>(tag), [&](auto i) -> Status {
      constexpr std::size_t I = decltype(i)::value;
      using A = std::variant_alternative_t<I, typename Union::Base>;
      if constexpr (Record<A>) {
        A& alternative = out.index() == I ? std::get<I>(out) : out.template emplace<I>();
        ReusingTextEntries entries(map, Table::tag, true);
        return records::read_record_entries_reusing(entries, alternative);
      } else {
        // A unit variant ignores the other members, but the tag must not come again.
        if (out.index() != I) out.template emplace<I>();
        for (;;) {
          KVT_TRY_ASSIGN(again, map.next_key(key));
          if (!again) return {};
          if (same_text(key, Table::tag)) return fail(duplicate_field_error(Table::tag));
          KVT_TRY(map.colon());
          KVT_TRY(r.skip_value(true));
        }
      }
    });
  });
  return s.has_value();
}

template <class V>
Status union_reusing(TextReader& r, V& out) {
  const std::size_t start = r.index();
  if (r.peek_ws() == '{' && tag_first_reusing(r, out)) return {};
  r.rewind(start);
  return Codec<V>::read_into(r, out);
}

}  // namespace detail

template <class T>
Status read_reusing(TextReader& r, T& out) {
  if constexpr (detail::reads_as_record<T>()) {
    return detail::record_reusing(r, out);
  } else if constexpr (InternallyTagged<T>) {
    return detail::union_reusing(r, out);
  } else {
    return read_into(r, out);
  }
}

template <class T>
Status read_reusing(TextReader& r, std::vector<T>& items) {
  KVT_TRY_ASSIGN(c, detail::start_of_value(r));
  if (c != '[') return fail(r.invalid_type("a sequence"));
  std::size_t n = 0;
  Status out = r.in_list<void>([&](TextReader::Seq& seq) -> Status {
    for (;;) {
      KVT_TRY_ASSIGN(more, seq.next());
      if (!more) return {};
      T& item = n < items.size() ? items[n] : items.emplace_back();
      ++n;
      if (auto s = read_reusing(seq.reader(), item); !s) return s;
    }
  });
  if (!out) return fail(r.fix(std::move(out.error())));
  items.resize(n);
  return {};
}

template <class T>
Status read_reusing(TextReader& r, std::optional<T>& out) {
  if (r.peek_ws() == 'n') {
    r.eat();
    out.reset();
    return r.parse_ident("ull");
  }
  return read_reusing(r, out ? *out : out.emplace());
}

}  // namespace kvt::json
