#pragma once
// Tagged unions declared once. The union type derives from std::variant; each alternative is a
// variant: std::monostate for a unit variant, any other type for a variant holding that value (a
// record for a struct variant).
//
//   struct Compute : std::variant<std::string, Cluster> { using variant::variant; };
//   template <> struct kvt::records::UnionOf<Compute> {
//     static constexpr std::string_view name = "Compute";
//     static constexpr Tagging tagging = Tagging::untagged;       // external (default), internal, untagged
//     static constexpr std::string_view tag = "type";              // the key of an internal tag
//     static constexpr auto variants = std::tuple{variant<0>("Service"), struct_variant<1>("Cluster")};
//   };
//
// External tagging, direct YAML: a scalar names a unit variant, a node tagged "!Name" holds the
// variant's content (Cursor::enumeration); buffered content: a string, or a map of one entry from
// the name to the content; Python (py_unions.hpp): a str, or a mapping of one entry. Written as the
// name (unit), as "!Name content" in YAML, and as {Name: content} elsewhere.
// Internal tagging: a mapping whose tag key names the variant, the other entries being the
// variant's content (also a sequence whose first item is the name); "missing field `tag`" when the
// key is absent; the node is buffered first, so the content's failures are placed by the enclosing
// node. Written as a mapping that begins with the tag.
// Untagged: the node is buffered and each variant tried in order on the buffered content; when none
// fits, "data did not match any variant of untagged enum X" (placed by the enclosing node).
#include "result/try.hpp"
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "records_declare/declare.hpp"
#include "records_declare/read_tagged.hpp"
#include "records_declare/read_union.hpp"
#include "records_declare/read_untagged.hpp"
#include "records/record.hpp"

namespace kvt::records {

// The variant of an externally tagged YAML node: a scalar names a unit variant, a node tagged
// "!Name" holds the variant's content.
class YamlUnionVariant {
 public:
  using Error = yaml::Error;
  explicit YamlUnionVariant(yaml::VariantAccess& v) : v_(v) {}
  [[nodiscard]] yaml::Result<EntryKey> variant_name() const { return EntryKey{v_.name()}; }
  [[nodiscard]] Error unknown_variant(const EntryKey&, std::span<const std::string_view> expected) const {
    return v_.unknown(expected);
  }
  yaml::Status unit() { return v_.unit(); }
  template <class A>
  yaml::Result<A> content(std::string_view expected) {
    return v_.newtype([](yaml::Cursor& inner) { return Schema<A>::read(inner); }, expected);
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  yaml::VariantAccess& v_;
};

// The variant of buffered content: a name (text or bytes) or a position of an identifier's width,
// alone or as the one key of a map whose value is the content.
class ContentUnionVariant {
 public:
  using Error = yaml::Error;
  static constexpr bool positions = true;
  explicit ContentUnionVariant(const VariantContent& v) : v_(v) {}
  [[nodiscard]] yaml::Result<EntryKey> variant_name() const {
    using K = yaml::Content::Kind;
    if (v_.name->kind() == K::String || v_.name->kind() == K::Bytes) return EntryKey{v_.name->text()};
    if (is_position(*v_.name)) return EntryKey{{}, true, v_.name->u64()};
    return content_invalid_type(*v_.name, "variant identifier");
  }
  [[nodiscard]] Error unknown_variant(const EntryKey&, std::span<const std::string_view> expected) const {
    return message(decode::unknown_variant(identifier_text(*v_.name), expected));
  }
  [[nodiscard]] yaml::Status unit() const {
    if (v_.value != nullptr && v_.value->kind() != yaml::Content::Kind::Unit) return content_invalid_type(*v_.value, "unit");
    return {};
  }
  template <class A>
  yaml::Result<A> content(std::string_view expected) const {
    if (v_.value == nullptr) {
      return yaml::fail_message(decode::invalid_type(decode::Found::of(decode::Found::Kind::UnitVariant), expected));
    }
    return Schema<A>::read_buffered(*v_.value);
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  const VariantContent& v_;
};

// A variant named by a YAML scalar read directly, as its text; a failure is placed at the node.
template <class Name>
yaml::Result<std::size_t> read_scalar_name(yaml::Cursor& c, Name& name) {
  return c.node([&](const yaml::Event& e, yaml::Cursor& nc) -> yaml::Result<std::size_t> {
    class ScalarName {
     public:
      using Error = yaml::Error;
      ScalarName(const yaml::Event& e, yaml::Cursor& c) : e_(e), c_(c) {}
      [[nodiscard]] yaml::Result<EntryKey> variant_name() const {
        if (e_.kind != yaml::EventKind::Scalar) return yaml::fail(yaml::invalid_type_of(c_.document(), e_, "variant identifier"));
        return EntryKey{c_.text(e_)};
      }
      static Error unknown_variant(const EntryKey& key, std::span<const std::string_view> expected) {
        return message(decode::unknown_variant(key.text, expected));
      }
      static Error message(std::string text) { return Error::message(std::move(text)); }

     private:
      const yaml::Event& e_;
      yaml::Cursor& c_;
    } variant(e, nc);
    return name(variant);
  });
}

// A variant named by buffered content: a string.
class ContentStringName {
 public:
  using Error = yaml::Error;
  explicit ContentStringName(const yaml::Content& name) : name_(name) {}
  [[nodiscard]] yaml::Result<EntryKey> variant_name() const {
    if (name_.kind() != yaml::Content::Kind::String) return content_invalid_type(name_, "variant identifier");
    return EntryKey{name_.text()};
  }
  static Error unknown_variant(const EntryKey& key, std::span<const std::string_view> expected) {
    return message(decode::unknown_variant(key.text, expected));
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  const yaml::Content& name_;
};

// The entries of an internally tagged YAML mapping read directly: the tag's value names the
// variant as any scalar's text; the other entries are buffered.
class YamlTagEntries {
 public:
  using Error = yaml::Error;
  explicit YamlTagEntries(yaml::MapAccess& m) : m_(m) {}
  yaml::Result<TagEntry> next(std::string_view tag) {
    KVT_TRY_ASSIGN(more, m_.next());
    if (!more) return TagEntry::end;
    KVT_TRY_ASSIGN(key, m_.key_content());
    if (key.kind() == yaml::Content::Kind::String && key.text() == tag) return TagEntry::tag;
    key_ = std::move(key);
    return TagEntry::other;
  }
  template <class Name>
  yaml::Result<std::size_t> tag(Name&& name) {
    return m_.value([&](yaml::Cursor& c) { return read_scalar_name(c, name); });
  }
  yaml::Status keep() {
    KVT_TRY_ASSIGN(value, m_.value([](yaml::Cursor& c) { return c.read_content(); }));
    rest_.push_entry(std::move(key_), std::move(value));
    return {};
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }
  yaml::Content& rest() { return rest_; }

 private:
  yaml::MapAccess& m_;
  yaml::Content key_;
  yaml::Content rest_ = yaml::Content::map();
};

// The elements of an internally tagged YAML sequence read directly: the first names the variant,
// the others are buffered.
class YamlTagElements {
 public:
  using Error = yaml::Error;
  explicit YamlTagElements(yaml::SeqAccess& s) : s_(s) {}
  yaml::Result<bool> next() { return s_.next(); }
  template <class Name>
  yaml::Result<std::size_t> tag(Name&& name) {
    return s_.element([&](yaml::Cursor& c) { return read_scalar_name(c, name); });
  }
  yaml::Status keep() {
    KVT_TRY_ASSIGN(item, s_.element([](yaml::Cursor& c) { return c.read_content(); }));
    rest_.push(std::move(item));
    return {};
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }
  yaml::Content& rest() { return rest_; }

 private:
  yaml::SeqAccess& s_;
  yaml::Content rest_ = yaml::Content::seq();
};

// The entries of an internally tagged buffered map: the tag's value must be a string; the other
// entries are copied.
class ContentTagEntries {
 public:
  using Error = yaml::Error;
  explicit ContentTagEntries(const yaml::Content& map) : map_(map) {}
  yaml::Result<TagEntry> next(std::string_view tag) {
    if (at_ == map_.map_size()) return TagEntry::end;
    const yaml::Content& key = map_.key(at_++);
    return key.kind() == yaml::Content::Kind::String && key.text() == tag ? TagEntry::tag : TagEntry::other;
  }
  template <class Name>
  yaml::Result<std::size_t> tag(Name&& name) {
    ContentStringName variant(map_.value(at_ - 1));
    return name(variant);
  }
  yaml::Status keep() {
    rest_.push_entry(map_.key(at_ - 1), map_.value(at_ - 1));
    return {};
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }
  yaml::Content& rest() { return rest_; }

 private:
  const yaml::Content& map_;
  std::size_t at_ = 0;
  yaml::Content rest_ = yaml::Content::map();
};

// The items of an internally tagged buffered sequence: the first names the variant (a string),
// the others are copied.
class ContentTagElements {
 public:
  using Error = yaml::Error;
  explicit ContentTagElements(std::span<const yaml::Content> items) : items_(items) {}
  yaml::Result<bool> next() { return at_ < items_.size() ? (++at_, true) : false; }
  template <class Name>
  yaml::Result<std::size_t> tag(Name&& name) {
    ContentStringName variant(items_[at_ - 1]);
    return name(variant);
  }
  yaml::Status keep() {
    rest_.push(items_[at_ - 1]);
    return {};
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }
  yaml::Content& rest() { return rest_; }

 private:
  std::span<const yaml::Content> items_;
  std::size_t at_ = 0;
  yaml::Content rest_ = yaml::Content::seq();
};

// What an internally tagged variant reads of the entries or items beside its name: a variant with
// content reads them as buffered content; a unit variant takes none.
class ContentTagRest {
 public:
  using Error = yaml::Error;
  explicit ContentTagRest(const yaml::Content& rest) : rest_(rest) {}
  template <class A>
  yaml::Result<A> content() const {
    return Schema<A>::read_buffered(rest_);
  }
  [[nodiscard]] yaml::Status unit(std::string_view union_name, std::string_view variant) const {
    if ((rest_.kind() == yaml::Content::Kind::Map && rest_.map_size() != 0) ||
        (rest_.kind() == yaml::Content::Kind::Seq && !rest_.items().empty())) {
      return yaml::fail_message(decode::invalid_type(decode::Found::of(decode::Found::Kind::Map),
                                                     "unit variant " + std::string(union_name) + "::" + std::string(variant)));
    }
    return {};
  }

 private:
  const yaml::Content& rest_;
};

// An untagged union's buffered content, tried once per variant.
class ContentUntagged {
 public:
  using Error = yaml::Error;
  explicit ContentUntagged(const yaml::Content& c) : c_(c) {}
  template <class A>
  yaml::Result<A> alternative() const {
    return Schema<A>::read_buffered(c_);
  }
  [[nodiscard]] bool is_unit() const { return c_.kind() == yaml::Content::Kind::Unit; }
  [[nodiscard]] bool is_map() const { return c_.kind() == yaml::Content::Kind::Map; }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  const yaml::Content& c_;
};

template <class T>
struct UnionCodec {
  using U = UnionOf<T>;
  static constexpr Tagging tagging() { return tagging_of<T>(); }
  static std::string_view expecting() { return UnionTable<T>::expecting(); }

  // Direct YAML ----------------------------------------------------------------------------------

  static yaml::Result<T> read(yaml::Cursor& c) {
    if constexpr (tagging() == Tagging::external) {
      return c.enumeration(U::name, [](yaml::VariantAccess& v) -> yaml::Result<T> {
        YamlUnionVariant source(v);
        return read_external_union<T>(source);
      });
    } else if constexpr (tagging() == Tagging::internal) {
      // The node is read whole first; the chosen variant reads the rest after the node.
      KVT_TRY_ASSIGN(tagged, c.node([](const yaml::Event& e, yaml::Cursor& nc) -> yaml::Result<std::pair<std::size_t, yaml::Content>> {
        return read_tagged_node(e, nc);
      }));
      ContentTagRest rest(tagged.second);
      return read_tagged_content<T>(rest, tagged.first);
    } else {
      KVT_TRY_ASSIGN(content, c.read_content());
      return read_untagged(content);
    }
  }

  // An internally tagged node: the variant it names and the rest, buffered.
  static yaml::Result<std::pair<std::size_t, yaml::Content>> read_tagged_node(const yaml::Event& e, yaml::Cursor& c) {
    using Out = yaml::Result<std::pair<std::size_t, yaml::Content>>;
    if (e.kind == yaml::EventKind::MappingStart) {
      return c.visit_mapping(e, [](yaml::MapAccess& m) -> Out { return walk_tagged(YamlTagEntries(m)); });
    }
    if (e.kind == yaml::EventKind::SequenceStart) {
      return c.visit_sequence(e, [](yaml::SeqAccess& s) -> Out { return walk_tagged(YamlTagElements(s)); });
    }
    return yaml::fail(yaml::invalid_type_of(c.document(), e, expecting(), c.tagged_already()));
  }

  // The variant a walk of a source of entries or elements names, with the rest it kept.
  template <class Source>
  static auto walk_tagged(Source&& s) -> std::expected<std::pair<std::size_t, yaml::Content>, typename Source::Error> {
    auto i = [&] {
      if constexpr (requires { s.next(std::string_view{}); }) {
        return read_tag_entries<T>(s);
      } else {
        return read_tag_elements<T>(s);
      }
    }();
    if (!i) return std::unexpected(std::move(i.error()));
    return std::pair{*i, std::move(s.rest())};
  }

  static yaml::Result<T> read_untagged(const yaml::Content& content) {
    ContentUntagged source(content);
    return read_untagged_union<T>(source);
  }

  // Buffered content -----------------------------------------------------------------------------

  static yaml::Result<T> read_buffered(const yaml::Content& c) {
    using K = yaml::Content::Kind;
    if constexpr (tagging() == Tagging::untagged) {
      return read_untagged(c);
    } else if constexpr (tagging() == Tagging::internal) {
      if (c.kind() != K::Map && c.kind() != K::Seq) return content_invalid_type(c, expecting());
      KVT_TRY_ASSIGN(tagged, c.kind() == K::Map ? walk_tagged(ContentTagEntries(c)) : walk_tagged(ContentTagElements(c.items())));
      ContentTagRest rest(tagged.second);
      return read_tagged_content<T>(rest, tagged.first);
    } else {
      KVT_TRY_ASSIGN(split, split_variant_content(c));
      ContentUnionVariant source(split);
      return read_external_union<T>(source);
    }
  }

  // Writing --------------------------------------------------------------------------------------

  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return DeclaredWriter<Schema>::write_union(s, v);
  }
};

template <TaggedUnion T>
struct Schema<T> : UnionCodec<T> {};

template <TaggedUnion T>
  requires(tagging_of<T>() == Tagging::untagged)
inline constexpr bool kBuildsWhole<T> = true;

}  // namespace kvt::records
