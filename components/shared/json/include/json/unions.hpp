#pragma once
// The JSON codecs of unions declared in records_declare/declare.hpp, in the two forms that name
// their variant inside the document itself (internally tagged and untagged), and the externally
// tagged form read from trees.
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
// Both are read by the one interpreter of unions (records_declare/read_tagged.hpp and
// read_untagged.hpp); the sources below say how text and trees are walked and kept.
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
#include "records_declare/read_tagged.hpp"
#include "records_declare/read_union.hpp"
#include "records_declare/read_untagged.hpp"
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

// The members of an internally tagged object read from text: the tag's value names the variant
// as a string (its failures placed after it), the other members are kept whole in `content`.
// Other failures are bare, placed when the reader leaves the object.
class TextTagEntries : public JsonSource {
 public:
  TextTagEntries(TextReader::Map& map, Object& content) : map_(map), content_(content) {}
  Result<records::TagEntry> next(std::string_view tag) {
    KVT_TRY_ASSIGN(more, map_.next_key(key_));
    if (!more) return records::TagEntry::end;
    return same_text(key_, tag) ? records::TagEntry::tag : records::TagEntry::other;
  }
  template <class Name>
  Result<std::size_t> tag(Name&& name) {
    KVT_TRY(map_.colon());
    TextVariant variant(map_.reader(), false);
    return name(variant);
  }
  Status keep() {
    std::string name(key_);
    KVT_TRY(map_.colon());
    KVT_TRY_ASSIGN(v, map_.reader().parse_value(Duplicates::keep));
    content_.push_back(std::move(name), std::move(v));
    return {};
  }

 private:
  TextReader::Map& map_;
  Object& content_;
  std::string_view key_;
};

// The elements of an internally tagged list read from text: the first names the variant, the
// others are kept whole in `rest`.
class TextTagElements : public JsonSource {
 public:
  TextTagElements(TextReader::Seq& seq, Array& rest) : seq_(seq), rest_(rest) {}
  Result<bool> next() { return seq_.next(); }
  template <class Name>
  Result<std::size_t> tag(Name&& name) {
    TextVariant variant(seq_.reader(), false);
    return name(variant);
  }
  Status keep() {
    KVT_TRY_ASSIGN(v, seq_.reader().parse_value(Duplicates::keep));
    rest_.push_back(std::move(v));
    return {};
  }

 private:
  TextReader::Seq& seq_;
  Array& rest_;
};

// A variant named in a tree: a string, or (buffered content only) the variant's index in the
// declaration.
class TreeTagName : public JsonSource {
 public:
  static constexpr bool positions = true;
  TreeTagName(const Value& name, Tree mode) : name_(name), mode_(mode) {}
  [[nodiscard]] Result<records::EntryKey> variant_name() const {
    if (const json::String* s = name_.as_string()) return records::EntryKey{*s};
    if (const std::uint64_t* u = name_.as_u64(); u != nullptr && is_buffered(mode_)) return records::EntryKey{{}, true, *u};
    return fail(invalid_type_error(found(name_, mode_), "variant identifier"));
  }
  static Error unknown_variant(const records::EntryKey& key, std::span<const std::string_view> expected) {
    return unknown_variant_error(key.text, expected);
  }

 private:
  const Value& name_;
  Tree mode_;
};

// The members of an internally tagged object in memory: the members beside the tag stay where
// they are, to be read with the tag passed over.
class TreeTagEntries : public JsonSource {
 public:
  TreeTagEntries(const Object& object, Tree mode) : object_(object), mode_(mode) {}
  Result<records::TagEntry> next(std::string_view tag) {
    if (at_ == object_.size()) return records::TagEntry::end;
    return object_[at_++].key == tag ? records::TagEntry::tag : records::TagEntry::other;
  }
  template <class Name>
  Result<std::size_t> tag(Name&& name) const {
    TreeTagName variant(object_[at_ - 1].value, mode_);
    return name(variant);
  }
  static Status keep() { return {}; }

 private:
  const Object& object_;
  Tree mode_;
  std::size_t at_ = 0;
};

// The elements of an internally tagged list in memory: the first names the variant.
class TreeTagElements : public JsonSource {
 public:
  TreeTagElements(std::span<const Value> items, Tree mode) : items_(items), mode_(mode) {}
  Result<bool> next() { return at_ < items_.size() ? (++at_, true) : false; }
  template <class Name>
  Result<std::size_t> tag(Name&& name) const {
    TreeTagName variant(items_[at_ - 1], mode_);
    return name(variant);
  }
  static Status keep() { return {}; }

 private:
  std::span<const Value> items_;
  Tree mode_;
  std::size_t at_ = 0;
};

// What an internally tagged variant reads beside its name, as buffered content: the members of
// an object but the one `skip_key` names (a record reads them; a unit variant ignores them), or
// the elements of a list after the name (a unit variant takes none).
class TreeTagRest : public JsonSource {
 public:
  TreeTagRest(const Object& members, Tree mode, std::optional<std::string_view> skip_key)
      : members_(&members), mode_(mode), skip_key_(skip_key) {}
  TreeTagRest(std::span<const Value> elements, Tree mode) : elements_(elements), mode_(mode) {}
  template <class A>
  Result<A> content() const {
    if (members_ != nullptr) return RecordCodec<A>::from_members(*members_, mode_, skip_key_);
    return RecordCodec<A>::from_elements(elements_, mode_);
  }
  [[nodiscard]] Status unit(std::string_view, std::string_view) const {
    if (members_ == nullptr && !elements_.empty()) return fail(invalid_length_error(elements_.size(), elements_in_sequence(0)));
    return {};
  }

 private:
  const Object* members_ = nullptr;
  std::span<const Value> elements_;
  Tree mode_;
  std::optional<std::string_view> skip_key_;
};

// An untagged union's value, tried once per variant as buffered content.
class TreeUntagged : public JsonSource {
 public:
  explicit TreeUntagged(const Value& value) : value_(value) {}
  template <class A>
  Result<A> alternative() const {
    return Codec<A>::read(value_, Tree::buffered);
  }
  [[nodiscard]] bool is_map() const { return value_.as_object() != nullptr; }

 private:
  const Value& value_;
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
      auto tag = r.in_object<std::size_t>([&](TextReader::Map& map) {
        detail::TextTagEntries entries(map, content.get());
        return records::read_tag_entries<V>(entries);
      });
      if (!tag) return fail(r.fix(std::move(tag.error())));
      detail::TreeTagRest rest(content.get(), kContent, {});
      return assign_content(r, rest, *tag, out);
    }
    if (c == '[') {
      Array elements;
      auto tag = r.in_list<std::size_t>([&](TextReader::Seq& seq) {
        detail::TextTagElements source(seq, elements);
        return records::read_tag_elements<V>(source);
      });
      if (!tag) return fail(r.fix(std::move(tag.error())));
      detail::TreeTagRest rest(std::span<const Value>(elements), kContent);
      return assign_content(r, rest, *tag, out);
    }
    return fail(r.invalid_type(Union::expecting()));
  }

  // Trees ---------------------------------------------------------------------------------------

  static Result<V> read(const Value& v, Tree mode) {
    if (const Object* object = v.as_object()) {
      detail::TreeTagEntries entries(*object, mode);
      KVT_TRY_ASSIGN(i, records::read_tag_entries<V>(entries));
      detail::TreeTagRest rest(*object, kContent, Table::tag);
      return records::read_tagged_content<V>(rest, i);
    }
    if (const Array* array = v.as_array()) {
      detail::TreeTagElements elements(*array, mode);
      KVT_TRY_ASSIGN(i, records::read_tag_elements<V>(elements));
      detail::TreeTagRest rest(std::span<const Value>(*array).subspan(1), kContent);
      return records::read_tagged_content<V>(rest, i);
    }
    return fail(invalid_type_error(found(v, mode), Union::expecting()));
  }

  // Writing: the tag first, then the variant's members.
  template <class Sink>
  static bool write(Sink& s, const V& v) {
    return records::DeclaredWriter<Codec>::write_union(s, v);
  }

 private:
  // The variant named in text, as every union and enumeration names one.
  static Result<std::size_t> read_tag(TextReader& r) {
    detail::TextVariant variant(r, false);
    return records::detail::variant_index(variant, N, &Union::find, Union::names);
  }

  // The variant read from the rest kept beside its name; failures are placed where the reader stands.
  static Status assign_content(TextReader& r, const detail::TreeTagRest& rest, std::size_t tag, V& out) {
    auto v = records::read_tagged_content<V>(rest, tag);
    if (!v) return fail(r.fix(std::move(v.error())));
    out = std::move(*v);
    return {};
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
    detail::TreeUntagged source(content);
    return records::read_untagged_union<V>(source);
  }

  template <class Sink>
  static bool write(Sink& s, const V& v) {
    return records::DeclaredWriter<Codec>::write_union(s, v);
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
