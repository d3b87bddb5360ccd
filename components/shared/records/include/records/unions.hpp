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
// the name to the content; Python: a str, or a mapping of one entry. Written as the name (unit),
// as "!Name content" in YAML, and as {Name: content} elsewhere.
// Internal tagging: a mapping whose tag key names the variant, the other entries being the
// variant's content (also a sequence whose first item is the name); "missing field `tag`" when the
// key is absent; the node is buffered first, so the content's failures are placed by the enclosing
// node. Written as a mapping that begins with the tag.
// Untagged: the node is buffered and each variant tried in order on the buffered content; when none
// fits, "data did not match any variant of untagged enum X" (placed by the enclosing node).
#include "result/try.hpp"
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "records_declare/declare.hpp"
#include "records_declare/read_union.hpp"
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

// The variant of a Python value: a str, or a mapping of one entry whose key names it and whose
// value is the content (a unit variant does not look at it).
class PyUnionVariant {
 public:
  using Error = PyReadError;
  explicit PyUnionVariant(const PyVariantName& v) : v_(v) {}
  [[nodiscard]] PyRead<EntryKey> variant_name() const { return EntryKey{v_.name}; }
  static Error unknown_variant(const EntryKey& key, std::span<const std::string_view> expected) {
    return message(decode::unknown_variant(key.text, expected));
  }
  static PyStatus unit() { return {}; }
  template <class A>
  PyRead<A> content(std::string_view expected) const {
    if (!v_.value) {
      return fail(message(decode::invalid_type(decode::Found::of(decode::Found::Kind::UnitVariant), expected)));
    }
    return Schema<A>::from_py(v_.value.get());
  }
  static Error message(std::string text) { return PyReadError::message(std::move(text)); }

 private:
  const PyVariantName& v_;
};

template <class T>
struct UnionCodec {
  using U = UnionOf<T>;
  using Base = decltype(variant_base(std::declval<const T&>()));
  static constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(U::variants)>>;
  template <std::size_t I>
  using Alt = std::variant_alternative_t<std::get<I>(U::variants).index, Base>;

  static constexpr Tagging tagging() { return tagging_of<T>(); }

  static constexpr auto& declared = UnionTable<T>::declared;
  static constexpr auto& names = UnionTable<T>::names;
  static int find(std::string_view name) { return UnionTable<T>::find(name); }

  template <std::size_t I>
  static constexpr bool is_unit = kUnitAlternative<Alt<I>>;

  static std::string_view expecting() { return UnionTable<T>::expecting(); }

  // Runs f.template operator()<I>() for the declared variant at position `i`.
  template <class F>
  static auto dispatch(std::size_t i, F&& f) {
    using R = decltype(f.template operator()<0>());
    R result{};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((I == i ? (result = f.template operator()<I>(), true) : false) || ...);
    }(std::make_index_sequence<N>{});
    return result;
  }

  template <std::size_t I, class V>
  static T make(V&& value) {
    return T(std::in_place_index<std::get<I>(U::variants).index>, std::forward<V>(value));
  }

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
      return read_variant_content(tagged.first, tagged.second);
    } else {
      KVT_TRY_ASSIGN(content, c.read_content());
      return read_untagged(content);
    }
  }

  // A variant's name given as any scalar's text; an unknown name fails at that scalar.
  static yaml::Result<std::size_t> read_variant_name(yaml::Cursor& c) {
    return c.node([](const yaml::Event& e, yaml::Cursor& nc) -> yaml::Result<std::size_t> {
      if (e.kind != yaml::EventKind::Scalar) return yaml::fail(yaml::invalid_type_of(nc.document(), e, "variant identifier"));
      int i = find(nc.text(e));
      if (i < 0) return yaml::fail_message(decode::unknown_variant(nc.text(e), names));
      return static_cast<std::size_t>(i);
    });
  }

  // An internally tagged node: the tag's value names the variant (read as any scalar's text), the
  // other entries are buffered.
  static yaml::Result<std::pair<std::size_t, yaml::Content>> read_tagged_node(const yaml::Event& e, yaml::Cursor& c) {
    using Out = yaml::Result<std::pair<std::size_t, yaml::Content>>;
    if (e.kind == yaml::EventKind::MappingStart) {
      return c.visit_mapping(e, [](yaml::MapAccess& m) -> Out {
        std::optional<std::size_t> variant;
        yaml::Content rest = yaml::Content::map();
        while (true) {
          KVT_TRY_ASSIGN(more, m.next());
          if (!more) break;
          KVT_TRY_ASSIGN(key, m.key_content());
          if (key.kind() == yaml::Content::Kind::String && key.text() == U::tag) {
            if (variant) return yaml::fail_message(decode::duplicate_field(U::tag));
            KVT_TRY_ASSIGN(name, m.value(&read_variant_name));
            variant = name;
            continue;
          }
          KVT_TRY_ASSIGN(value, m.value([](yaml::Cursor& vc) { return vc.read_content(); }));
          rest.push_entry(std::move(key), std::move(value));
        }
        if (!variant) return yaml::fail_message(decode::missing_field(U::tag));
        return std::pair{*variant, std::move(rest)};
      });
    }
    if (e.kind == yaml::EventKind::SequenceStart) {
      return c.visit_sequence(e, [](yaml::SeqAccess& s) -> Out {
        KVT_TRY_ASSIGN(more, s.next());
        if (!more) return yaml::fail_message(decode::missing_field(U::tag));
        KVT_TRY_ASSIGN(name, s.element(&read_variant_name));
        yaml::Content rest = yaml::Content::seq();
        while (true) {
          KVT_TRY_ASSIGN(again, s.next());
          if (!again) break;
          KVT_TRY_ASSIGN(item, s.element([](yaml::Cursor& vc) { return vc.read_content(); }));
          rest.push(std::move(item));
        }
        return std::pair{name, std::move(rest)};
      });
    }
    return yaml::fail(yaml::invalid_type_of(c.document(), e, expecting(), c.tagged_already()));
  }

  // The content of an internally tagged variant, from the entries that are not the tag.
  static yaml::Result<T> read_variant_content(std::size_t i, const yaml::Content& rest) {
    return dispatch(i, [&]<std::size_t I>() -> yaml::Result<T> {
      if constexpr (is_unit<I>) {
        // A unit variant takes a mapping without further entries (or an empty sequence).
        if ((rest.kind() == yaml::Content::Kind::Map && rest.map_size() != 0) ||
            (rest.kind() == yaml::Content::Kind::Seq && !rest.items().empty())) {
          return yaml::fail_message(decode::invalid_type(decode::Found::of(decode::Found::Kind::Map),
                                                         "unit variant " + std::string(U::name) + "::" +
                                                             std::string(declared[I].name)));
        }
        return make<I>(Alt<I>{});
      } else {
        KVT_TRY_ASSIGN(value, Schema<Alt<I>>::read_buffered(rest));
        return make<I>(std::move(value));
      }
    });
  }

  static yaml::Result<T> read_untagged(const yaml::Content& content) {
    std::optional<T> found;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (([&] {
         if (found) return true;
         if constexpr (is_unit<I>) {
           if (content.kind() == yaml::Content::Kind::Unit) found = make<I>(Alt<I>{});
         } else {
           auto value = Schema<Alt<I>>::read_buffered(content);
           if (value) found = make<I>(std::move(*value));
         }
         return found.has_value();
       }() || ...));
    }(std::make_index_sequence<N>{});
    if (!found) return yaml::fail_message(decode::no_untagged_variant(U::name));
    return std::move(*found);
  }

  // Buffered content -----------------------------------------------------------------------------

  static yaml::Result<T> read_buffered(const yaml::Content& c) {
    using K = yaml::Content::Kind;
    if constexpr (tagging() == Tagging::untagged) {
      return read_untagged(c);
    } else if constexpr (tagging() == Tagging::internal) {
      std::optional<std::size_t> variant;
      auto name_of = [](const yaml::Content& n) -> yaml::Result<std::size_t> {
        if (n.kind() != K::String) return content_invalid_type(n, "variant identifier");
        int i = find(n.text());
        if (i < 0) return yaml::fail_message(decode::unknown_variant(n.text(), names));
        return static_cast<std::size_t>(i);
      };
      if (c.kind() == K::Map) {
        yaml::Content rest = yaml::Content::map();
        for (std::size_t e = 0; e < c.map_size(); ++e) {
          if (c.key(e).kind() == K::String && c.key(e).text() == U::tag) {
            if (variant) return yaml::fail_message(decode::duplicate_field(U::tag));
            KVT_TRY_ASSIGN(i, name_of(c.value(e)));
            variant = i;
          } else {
            rest.push_entry(c.key(e), c.value(e));
          }
        }
        if (!variant) return yaml::fail_message(decode::missing_field(U::tag));
        return read_variant_content(*variant, rest);
      }
      if (c.kind() == K::Seq) {
        if (c.items().empty()) return yaml::fail_message(decode::missing_field(U::tag));
        KVT_TRY_ASSIGN(i, name_of(c.items().front()));
        return read_variant_content(i, yaml::Content::seq(std::vector<yaml::Content>(c.items().begin() + 1, c.items().end())));
      }
      return content_invalid_type(c, expecting());
    } else {
      KVT_TRY_ASSIGN(split, split_variant_content(c));
      ContentUnionVariant source(split);
      return read_external_union<T>(source);
    }
  }

  // Python values --------------------------------------------------------------------------------

  static PyRead<T> from_py(PyObject* obj) {
    if constexpr (tagging() == Tagging::external) {
      KVT_TRY_ASSIGN(variant, py_variant_name(obj));
      PyUnionVariant source(variant);
      return read_external_union<T>(source);
    } else if constexpr (tagging() == Tagging::internal) {
      KVT_TRY_ASSIGN(split, split_tagged_py(obj, U::tag, expecting()));
      int i = find(split.tag);
      if (i < 0) return fail(PyReadError::message(decode::unknown_variant(split.tag, names)));
      auto v = read_variant_content(static_cast<std::size_t>(i), split.rest);
      if (!v) return fail(PyReadError::from_yaml(v.error()));
      return std::move(*v);
    } else {
      KVT_TRY_ASSIGN(content, content_from_py(obj));
      auto v = read_buffered(content);
      if (!v) return fail(PyReadError::from_yaml(v.error()));
      return std::move(*v);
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
