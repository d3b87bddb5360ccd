#pragma once
// The JSON codecs of unions declared in records_declare/declare.hpp, in the reference library's
// two self-describing forms.
//
// Internally tagged: the variant's name stands under a tag key beside the variant's own members.
//
//   using Role = std::variant<Dimension, Metric, PrimaryKey>;
//   template <> struct kvt::records::UnionOf<Role> {
//     static constexpr std::string_view name = "Role";       // "internally tagged enum Role"
//     static constexpr Tagging tagging = Tagging::internal;
//     static constexpr std::string_view tag = "kind";
//     static constexpr auto variants = std::tuple{
//         variant<0>("dimension"), variant<1>("metric"), variant<2>("primary_key").alias("grain")};
//   };
//
// Variant i is alternative i of the std::variant: a record (whose table's `expecting` names it,
// e.g. "struct variant Role::Metric") or an empty struct (a unit variant, which ignores any
// members). The union is read from an object, whose tag may stand anywhere among the members, or
// from a list whose first element is the tag. The members other than the tag are buffered first
// and then read as buffered content, so their errors use the buffered wording ("N elements in
// sequence"; "unit value" for null where the union declares `null_is_unit_value`). Read from text,
// such errors are placed just after the union's closing bracket.
//
// Untagged: each alternative is tried in order on the buffered value; the first that reads wins,
// otherwise "data did not match any variant of untagged enum X".
//
// Externally tagged (read from trees only): the variant's name as a string (a unit variant), or an
// object of one entry, the name and the variant's content (null for a unit variant). Messages: an
// unknown name "unknown variant `x`, expected ..."; a bare name of a variant with content "invalid
// type: unit variant, expected newtype variant" ("struct variant" for a record); an object without
// exactly one entry "invalid value: map, expected map with a single key"; anything else "invalid
// type: ..., expected string or map"; a unit variant's content that is not null "invalid type: ...,
// expected unit". The name is checked before the content.
#include "result/try.hpp"
#include <array>
#include <memory>
#include <string>
#include <variant>

#include "json/enumeration.hpp"
#include "json/record.hpp"
#include "records_declare/declare.hpp"
#include "records_declare/read_union.hpp"
#include "records_declare/write.hpp"

namespace kvt::json {

template <class V>
concept InternallyTagged = records::TaggedUnion<V> && records::tagging_of<V>() == records::Tagging::internal;
template <class V>
concept Untagged = records::TaggedUnion<V> && records::tagging_of<V>() == records::Tagging::untagged;

namespace detail {

// Calls `f(std::integral_constant<I>)` for the alternative i < N: one indirect call.
template <class R, std::size_t N, class F>
Result<R> with_alternative(std::size_t i, F&& f) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    using Call = Result<R> (*)(F&);
    static constexpr Call table[] = {[](F& g) -> Result<R> { return g(std::integral_constant<std::size_t, I>{}); }...};
    return table[i](f);
  }(std::make_index_sequence<N>{});
}

// Lends a buffer object of the reader for the duration of one union read.
class LentObject {
 public:
  explicit LentObject(TextReader& r) : r_(r), object_(r.lend_object()) {}
  ~LentObject() { r_.return_object(); }
  LentObject(const LentObject&) = delete;
  LentObject& operator=(const LentObject&) = delete;
  Object& get() { return object_; }

 private:
  TextReader& r_;
  Object& object_;
};

}  // namespace detail

// The JSON codecs take alternative i as declared variant i.
template <class V>
struct UnionTable : records::UnionTable<V> {
  static_assert([]<std::size_t... I>(std::index_sequence<I...>) {
    return ((std::remove_cvref_t<decltype(std::get<I>(records::UnionOf<V>::variants))>::index == I) && ...);
  }(std::make_index_sequence<records::UnionTable<V>::N>{}), "variants declared in the order of the alternatives");
};

template <class V>
struct TaggedCodec {
  using Union = UnionTable<V>;
  using Table = records::UnionOf<V>;
  static constexpr std::size_t N = Union::N;
  // The members beside the tag are buffered content; a union whose readers describe a null there
  // as a "unit value" declares `static constexpr bool null_is_unit_value = true;`.
  static constexpr Tree kContent = [] {
    if constexpr (requires { Table::null_is_unit_value; }) {
      return Table::null_is_unit_value ? Tree::buffered_unit : Tree::buffered;
    } else {
      return Tree::buffered;
    }
  }();

  static Result<std::size_t> variant_index(std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
      if (Union::declared[i].matches(name)) return i;
    }
    return fail(unknown_variant_error(name, Union::names));
  }

  // Text ----------------------------------------------------------------------------------------

  static Result<V> read(TextReader& r) {
    Result<V> out(std::in_place);
    KVT_TRY(read_into(r, *out));
    return out;
  }

  static Status read_into(TextReader& r, V& out) {
    KVT_TRY_ASSIGN(c, detail::start_of_value(r));
    if (c == '{') {
      // Usually the tag comes first: the variant is known at once and its members can be read
      // straight from the text. Whatever that fast reading refuses is read again the exact way,
      // which gives the buffered wording and positions; what it accepts, the exact way accepts
      // alike, with the same result.
      const std::size_t start = r.index();
      if (tag_first_from_text(r, out)) return {};
      r.rewind(start);
      detail::LentObject content(r);
      auto tag = r.in_object<std::size_t>([&](TextReader::Map& map) { return members_from_text(map, content.get()); });
      if (!tag) return fail(r.fix(std::move(tag.error())));
      auto v = from_members(*tag, content.get(), kContent, {});
      if (!v) return fail(r.fix(std::move(v.error())));
      out = std::move(*v);
      return {};
    }
    if (c == '[') {
      Array rest;
      auto tag = r.in_list<std::size_t>([&](TextReader::Seq& seq) { return elements_from_text(seq, rest); });
      if (!tag) return fail(r.fix(std::move(tag.error())));
      auto v = from_elements(*tag, rest);
      if (!v) return fail(r.fix(std::move(v.error())));
      out = std::move(*v);
      return {};
    }
    return fail(r.invalid_type(Union::expecting()));
  }

  // Trees ---------------------------------------------------------------------------------------

  static Result<V> read(const Value& v, Tree mode) {
    if (const Object* object = v.as_object()) {
      std::optional<std::size_t> tag;
      for (const Member& m : *object) {
        if (m.key != Table::tag) continue;
        if (tag) return fail(duplicate_field_error(Table::tag));
        KVT_TRY_ASSIGN(i, tag_from_tree(m.value, mode));
        tag = i;
      }
      if (!tag) return fail(missing_field_error(Table::tag));
      return from_members(*tag, *object, kContent, Table::tag);
    }
    if (const Array* array = v.as_array()) {
      if (array->empty()) return fail(missing_field_error(Table::tag));
      KVT_TRY_ASSIGN(i, tag_from_tree((*array)[0], mode));
      return from_elements(i, std::span<const Value>(*array).subspan(1));
    }
    return fail(invalid_type_error(found(v, mode), Union::expecting()));
  }

  // Writing: the tag first, then the variant's members.
  template <class Sink>
  static bool write(Sink& s, const V& v) {
    return records::DeclaredWriter<Codec>::write_union(s, v);
  }

 private:
  static Result<std::size_t> read_tag(TextReader& r) {
    return detail::read_identifier<std::size_t>(r, &variant_index);
  }

  static Result<std::size_t> tag_from_tree(const Value& v, Tree mode) {
    if (const json::String* s = v.as_string()) return variant_index(*s);
    // Buffered content may also name the variant by its index, as the reference library's
    // content reader accepts.
    if (const std::uint64_t* u = v.as_u64(); u != nullptr && is_buffered(mode)) {
      if (*u < N) return static_cast<std::size_t>(*u);
      return fail(invalid_value_error(decode::Found::unsigned_integer(*u), "variant index 0 <= i < " + std::to_string(N)));
    }
    return fail(invalid_type_error(found(v, mode), "variant identifier"));
  }

  // Fills `out` from an object whose tag comes first; fails wherever the exact reading must decide.
  static bool tag_first_from_text(TextReader& r, V& out) {
    Status s = r.in_object<void>([&](TextReader::Map& map) -> Status {
      std::string_view key;
      KVT_TRY_ASSIGN(more, map.next_key(key));
      if (!more || !same_text(key, Table::tag)) return fail(missing_field_error(Table::tag));
      if (auto s = map.colon(); !s) return s;
      KVT_TRY_ASSIGN(tag, read_tag(r));
      return detail::with_alternative<void, N>(tag, [&](auto i) -> Status {
        using A = std::variant_alternative_t<decltype(i)::value, typename Union::Base>;
        A& alternative = out.template emplace<decltype(i)::value>();
        if constexpr (Record<A>) {
          return RecordCodec<A>::fill_from_map(map, alternative, Table::tag, true);
        } else {
          // A unit variant ignores the other members, but the tag must not come again.
          for (;;) {
            std::string_view other;
            KVT_TRY_ASSIGN(again, map.next_key(other));
            if (!again) return {};
            if (same_text(other, Table::tag)) return fail(duplicate_field_error(Table::tag));
            if (auto s = map.colon(); !s) return s;
            if (auto s = r.skip_value(true); !s) return s;
          }
        }
      });
    });
    return s.has_value();
  }

  static Result<std::size_t> members_from_text(TextReader::Map& map, Object& content) {
    TextReader& r = map.reader();
    std::optional<std::size_t> tag;
    for (;;) {
      std::string_view key;
      KVT_TRY_ASSIGN(more, map.next_key(key));
      if (!more) break;
      if (same_text(key, Table::tag)) {
        if (tag) return fail(duplicate_field_error(Table::tag));
        KVT_TRY(map.colon());
        KVT_TRY_ASSIGN(i, read_tag(r));
        tag = i;
        continue;
      }
      std::string name(key);
      KVT_TRY(map.colon());
      KVT_TRY_ASSIGN(v, r.parse_value(Duplicates::keep));
      content.push_back(std::move(name), std::move(v));
    }
    if (!tag) return fail(missing_field_error(Table::tag));
    return *tag;
  }

  static Result<std::size_t> elements_from_text(TextReader::Seq& seq, Array& rest) {
    auto more = seq.next();
    if (!more) return fail(std::move(more.error()));
    if (!*more) return fail(missing_field_error(Table::tag));
    auto tag = read_tag(seq.reader());
    if (!tag) return tag;
    for (;;) {
      more = seq.next();
      if (!more) return fail(std::move(more.error()));
      if (!*more) return tag;
      KVT_TRY_ASSIGN(v, seq.reader().parse_value(Duplicates::keep));
      rest.push_back(std::move(v));
    }
  }

  static Result<V> from_members(std::size_t index, const Object& members, Tree mode,
                                std::optional<std::string_view> skip_key) {
    return detail::with_alternative<V, N>(index, [&](auto i) -> Result<V> {
      using A = std::variant_alternative_t<decltype(i)::value, typename Union::Base>;
      if constexpr (Record<A>) {
        KVT_TRY_ASSIGN(a, RecordCodec<A>::from_members(members, mode, skip_key));
        return V(std::in_place_index<decltype(i)::value>, std::move(a));
      } else {
        static_assert(std::is_empty_v<A>, "a variant without a record table is a unit variant");
        return V(std::in_place_index<decltype(i)::value>);
      }
    });
  }

  static Result<V> from_elements(std::size_t index, std::span<const Value> rest) {
    return detail::with_alternative<V, N>(index, [&](auto i) -> Result<V> {
      using A = std::variant_alternative_t<decltype(i)::value, typename Union::Base>;
      if constexpr (Record<A>) {
        KVT_TRY_ASSIGN(a, RecordCodec<A>::from_elements(rest, kContent));
        return V(std::in_place_index<decltype(i)::value>, std::move(a));
      } else {
        if (!rest.empty()) return fail(invalid_length_error(rest.size(), elements_in_sequence(0)));
        return V(std::in_place_index<decltype(i)::value>);
      }
    });
  }
};

template <InternallyTagged V>
struct Codec<V> : TaggedCodec<V> {};

template <class V>
struct UntaggedCodec {
  static Result<V> read(TextReader& r) {
    KVT_TRY_ASSIGN(content, r.parse_value(Duplicates::keep));
    return from_content(content);
  }
  static Result<V> read(const Value& v, Tree) { return from_content(v); }

  // The first alternative that reads the buffered value.
  static Result<V> from_content(const Value& content) {
    Result<V> out = fail(Error::data(decode::no_untagged_variant(records::UnionOf<V>::name)));
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)(try_alternative<I>(content, out) || ...);
    }(std::make_index_sequence<UnionTable<V>::N>{});
    return out;
  }

  template <class Sink>
  static bool write(Sink& s, const V& v) {
    return records::DeclaredWriter<Codec>::write_union(s, v);
  }

 private:
  template <std::size_t I>
  static bool try_alternative(const Value& content, Result<V>& out) {
    using A = std::variant_alternative_t<I, typename UnionTable<V>::Base>;
    auto a = Codec<A>::read(content, Tree::buffered);
    if (!a) return false;
    out = V(std::in_place_index<I>, std::move(*a));
    return true;
  }
};

template <Untagged V>
struct Codec<V> : UntaggedCodec<V> {};

template <class V>
concept ExternallyTagged = records::TaggedUnion<V> && records::tagging_of<V>() == records::Tagging::external;

template <class V>
struct ExternalCodec {
  using Union = UnionTable<V>;
  using Table = records::UnionOf<V>;
  static constexpr std::size_t N = Union::N;

  static Result<V> read(const Value& v, Tree mode) {
    if (const json::String* name = v.as_string()) {
      detail::TreeVariant source(*name, nullptr, mode);
      return records::read_external_union<V>(source);
    }
    if (const Object* object = v.as_object()) {
      if (object->size() != 1) {
        return fail(invalid_value_error(decode::Found::of(decode::Found::Kind::Map), "map with a single key"));
      }
      const Member& entry = (*object)[0];
      detail::TreeVariant source(entry.key, &entry.value, mode);
      return records::read_external_union<V>(source);
    }
    return fail(invalid_type_error(found(v, mode), "string or map"));
  }

  template <class Sink>
  static bool write(Sink& s, const V& v) {
    return records::DeclaredWriter<Codec>::write_union(s, v);
  }
};

template <ExternallyTagged V>
struct Codec<V> : ExternalCodec<V> {};

}  // namespace kvt::json
