/*
 * Decodes relationship and semantic tag elements of a YAML document. A relationship is read in two
 * stages, because its tag may come after the keys it governs: split_tagged takes out the tag and
 * buffers the rest, then relationship_from_parts lets the tag choose the reader for that buffer.
 * Readers of buffered content report plain strings without a position, and read_relationship
 * places them at the start of the element. A semantic tag needs no buffering and is read straight
 * from the cursor.
 */
#include "yaml_schemas/relationships_yaml.hpp"

#include <array>

#include "decode_errors/messages.hpp"

namespace kvt::yaml_schemas {

namespace {

using yaml::Content;
using yaml::Cursor;
using Kind = Content::Kind;
// Result of the buffered stage. The error is only a text, as Content nodes are read here without a
// document position.
template <class T>
using Bare = std::expected<T, std::string>;

std::unexpected<std::string> bare(std::string message) { return std::unexpected(std::move(message)); }

// The order gives the variant numbers used by read_selector: 0 for data-product, 1 for model.
constexpr std::array<std::string_view, 2> kSelectorVariants = {"data-product", "model"};
constexpr std::array<std::string_view, 3> kRelationshipVariants = {"Reference", "Derived", "GlossaryTerm"};
constexpr std::string_view kTagKey = "relationship-type";

// Takes the sequence length from the lead byte and requires each following byte to start with the
// bits 10. For 0xC3 0xA9, 0xC3 >> 5 is 6, so n is 2, and 0xA9 >> 6 is 2, so the pair passes. A
// lone 0x80 matches no lead pattern, gives n = 0 and fails.
bool is_valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Must come before the loop below: it keeps s[i + k] in range when the text ends in the middle
    // of a sequence.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += n;
  }
  return true;
}

// Accepts strings, and bytes that pass is_valid_utf8. Numbers, booleans and nulls are refused, not
// converted to text.
Bare<std::string> read_text(const Content& node) {
  if (node.kind() == Kind::String) return node.text();
  if (node.kind() == Kind::Bytes) {
    if (is_valid_utf8(node.text())) return node.text();
    return bare(decode::invalid_value(decode::Found::of(decode::Found::Kind::Bytes), "a string"));
  }
  return bare(decode::invalid_type(yaml::found_of(node), "a string"));
}

// Gives read_text the Bare<void> form that read_record expects of a field reader. On failure `out`
// keeps its old value.
Bare<void> text_into(std::string& out, const Content& node) {
  auto t = read_text(node);
  if (!t) return bare(std::move(t.error()));
  out = std::move(*t);
  return {};
}

// An empty sequence gives an empty path, while a single string is refused, not taken as a path of
// one part. The first bad item ends the read.
Bare<AttributePath> read_path(const Content& node) {
  if (node.kind() != Kind::Seq) return bare(decode::invalid_type(yaml::found_of(node), "a sequence"));
  AttributePath path;
  path.values.reserve(node.items().size());
  for (const Content& item : node.items()) {
    auto t = read_text(item);
    if (!t) return bare(std::move(t.error()));
    path.values.push_back(std::move(*t));
  }
  return path;
}

Bare<void> path_into(AttributePath& out, const Content& node) {
  auto p = read_path(node);
  if (!p) return bare(std::move(p.error()));
  out = std::move(*p);
  return {};
}

// The fields of one reference record: keys, expectation text and a reader per field position.
struct RecordShape {
  // Position in this list is the field index passed to read_field. The span does not own the
  // names, so they must outlive the shape; the constexpr arrays below do.
  std::span<const std::string_view> keys;
  std::string_view expecting;  // "struct ModelModelReference"
};

// A record key: a text naming a field, a position for small unsigned numbers; N for keys skipped.
Bare<size_t> field_slot(const Content& key, std::span<const std::string_view> keys) {
  // With the keys name and output, the text "output" and the number 1 both give slot 1, while
  // "other" and the number 5 give 2, the size of the list, which read_record skips.
  switch (key.kind()) {
    case Kind::String:
    case Kind::Bytes:
      for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key.text()) return i;
      return keys.size();
    case Kind::U64:
      // The comparison is made on the full 64-bit number, so the cast only ever sees a value below
      // the key count.
      return key.u64() < keys.size() ? static_cast<size_t>(key.u64()) : keys.size();
    default:
      return bare(decode::invalid_type(yaml::found_of(key), "field identifier"));
  }
}

std::string elements_text(size_t n) { return n == 1 ? "1 element" : std::to_string(n) + " elements"; }

// Reads a record from its map or sequence form; `read_field(i, node)` reads field i's value.
template <class F>
Bare<void> read_record(const Content& node, const RecordShape& shape, size_t required, F&& read_field) {
  size_t n = shape.keys.size();
  if (node.kind() == Kind::Map) {
    std::vector<bool> seen(n, false);
    for (size_t e = 0; e < node.map_size(); ++e) {
      auto slot = field_slot(node.key(e), shape.keys);
      if (!slot) return bare(std::move(slot.error()));
      // The value of an unknown key is dropped without being looked at.
      if (*slot == n) continue;
      // Compares slots, not key texts, so the key "name" and the number 0 count as the same field
      // when name comes first.
      if (seen[*slot]) return bare(decode::duplicate_field(shape.keys[*slot]));
      seen[*slot] = true;
      if (auto r = read_field(*slot, node.value(e)); !r) return r;
    }
    // Required fields are the first `required` positions, so an optional field has to come last in
    // the key list. With several missing, the first in list order is reported.
    for (size_t i = 0; i < required; ++i)
      if (!seen[i]) return bare(decode::missing_field(shape.keys[i]));
    return {};
  }
  if (node.kind() == Kind::Seq) {
    const auto& items = node.items();
    // Fields are read before the length is checked, so a bad item is reported ahead of a wrong
    // item count.
    for (size_t i = 0; i < n && i < items.size(); ++i)
      if (auto r = read_field(i, items[i]); !r) return r;
    // A glossary sequence of one item fails here, with required = 2 and n = 3, and the message
    // ends in "with 3 elements". Two items pass and leave the optional third field unset.
    if (items.size() < required)
      return bare(decode::invalid_length(items.size(), std::string(shape.expecting) + " with " + elements_text(n)));
    if (items.size() > n) return bare(decode::invalid_length(items.size(), elements_text(n) + " in sequence"));
    return {};
  }
  return bare(decode::invalid_type(yaml::found_of(node), shape.expecting));
}

constexpr std::array<std::string_view, 1> kModelRefKeys = {"name"};
constexpr std::array<std::string_view, 2> kProductRefKeys = {"name", "output"};
// The attribute path stands first here and in kProductAttrKeys; the readers rely on that when they
// send index 0 to path_into and the others to text_into.
constexpr std::array<std::string_view, 2> kModelAttrKeys = {"attribute", "name"};
constexpr std::array<std::string_view, 3> kProductAttrKeys = {"attribute", "name", "output"};
// term-value is optional and therefore last, outside the two required positions.
constexpr std::array<std::string_view, 3> kGlossaryKeys = {"name", "term-id", "term-value"};

// The selector: a one-entry map whose key names the variant and whose value is the payload.
template <class F>
auto read_selector(const Content& node, F&& read_payload) -> decltype(read_payload(size_t{}, node)) {
  const Content* key = &node;
  // Stays null when the node is a bare text, which names a variant but brings no payload.
  const Content* payload = nullptr;
  if (node.kind() == Kind::Map) {
    // For a relationship this map is what remains of the element without its tag. An element with
    // relationship-type, model and one more key leaves two entries and is refused here.
    if (node.map_size() != 1) return bare(decode::invalid_value(decode::Found::of(decode::Found::Kind::Map), "map with a single key"));
    key = &node.key(0);
    payload = &node.value(0);
  } else if (node.kind() != Kind::String && node.kind() != Kind::Bytes) {
    // split_tagged hands over a map or a sequence, so an element written as a sequence ends here
    // for Reference and Derived, while GlossaryTerm can be read from a sequence.
    return bare(decode::invalid_type(yaml::found_of(node), "string or map"));
  }
  size_t variant = 0;
  switch (key->kind()) {
    case Kind::String:
    case Kind::Bytes:
      if (key->text() == "data-product") {
        variant = 0;
      } else if (key->text() == "model") {
        variant = 1;
      } else {
        return bare(decode::unknown_variant(key->text(), kSelectorVariants));
      }
      break;
    case Kind::U64:
      // The check also guards the narrowing cast below, and leaves the payload reader with only 0
      // or 1.
      if (key->u64() > 1) return bare(decode::invalid_value(decode::Found::unsigned_integer(key->u64()), "variant index 0 <= i < 2"));
      variant = static_cast<size_t>(key->u64());
      break;
    default:
      return bare(decode::invalid_type(yaml::found_of(*key), "variant identifier"));
  }
  // Tested after the variant is known, so a misspelt bare name is reported as an unknown variant
  // and only a valid one as lacking its payload.
  if (payload == nullptr)
    return bare(decode::invalid_type(decode::Found::of(decode::Found::Kind::UnitVariant), "newtype variant"));
  return read_payload(variant, *payload);
}

// A data-product target needs both name and output, a model target only name. Each record is
// filled in place through the captured reference and discarded if any field fails.
Bare<ReferenceModelRelationship> read_reference_model_relationship(const Content& node) {
  return read_selector(node, [](size_t variant, const Content& payload) -> Bare<ReferenceModelRelationship> {
    if (variant == 0) {
      DataProductModelReference r;
      auto s = read_record(payload, {kProductRefKeys, "struct DataProductModelReference"}, 2,
                           [&](size_t i, const Content& v) { return text_into(i == 0 ? r.name : r.output, v); });
      if (!s) return bare(std::move(s.error()));
      return ReferenceModelRelationship{std::move(r)};
    }
    ModelModelReference r;
    auto s = read_record(payload, {kModelRefKeys, "struct ModelModelReference"}, 1,
                         [&](size_t, const Content& v) { return text_into(r.name, v); });
    if (!s) return bare(std::move(s.error()));
    return ReferenceModelRelationship{std::move(r)};
  });
}

Bare<ReferenceAttributeRelationship> read_reference_attribute_relationship(const Content& node) {
  return read_selector(node, [](size_t variant, const Content& payload) -> Bare<ReferenceAttributeRelationship> {
    if (variant == 0) {
      DataProductAttributeReference r;
      auto s = read_record(payload, {kProductAttrKeys, "struct DataProductAttributeReference"}, 3,
                           [&](size_t i, const Content& v) {
                             // Follows kProductAttrKeys: 0 is the path, 1 the name, 2 the output.
                             return i == 0 ? path_into(r.attribute, v) : text_into(i == 1 ? r.name : r.output, v);
                           });
      if (!s) return bare(std::move(s.error()));
      return ReferenceAttributeRelationship{std::move(r)};
    }
    ModelAttributeReference r;
    auto s = read_record(payload, {kModelAttrKeys, "struct ModelAttributeReference"}, 2, [&](size_t i, const Content& v) {
      return i == 0 ? path_into(r.attribute, v) : text_into(r.name, v);
    });
    if (!s) return bare(std::move(s.error()));
    return ReferenceAttributeRelationship{std::move(r)};
  });
}

Bare<GlossaryTermReference> read_glossary_term_reference(const Content& node) {
  GlossaryTermReference g;
  auto s = read_record(node, {kGlossaryKeys, "struct GlossaryTermReference"}, 2, [&](size_t i, const Content& v) -> Bare<void> {
    // A null term-value counts as seen but leaves the optional unset, the same result as leaving
    // the key out. A null name or term-id goes on to text_into and is refused.
    if (i == 2 && (v.kind() == Kind::Unit || v.kind() == Kind::None)) return {};
    // emplace runs only for index 2 and creates the string that is then filled. If the read fails,
    // the whole of g is dropped, so the half-set optional does not get out.
    return text_into(i == 0 ? g.name : i == 1 ? g.term_id : g.term_value.emplace(), v);
  });
  if (!s) return bare(std::move(s.error()));
  // The sequence form needs name and term-id; the map form reports the first one missing.
  return g;
}

template <class Union, class ReadSelector>
Bare<Union> relationship_from_parts(std::string_view tag, const Content& rest, ReadSelector&& read_selector_of) {
  // Union has to be default constructible, with kind and target set separately. Each branch below
  // sets both, so the two must be kept in step.
  Union out;
  // Reference and Derived have the same payload form and differ only in the kind stored. The
  // comparison is exact, so "reference" in lower case is an unknown variant.
  if (tag == "Reference" || tag == "Derived") {
    out.kind = tag == "Reference" ? RelationshipKind::Reference : RelationshipKind::Derived;
    auto sel = read_selector_of(rest);
    if (!sel) return bare(std::move(sel.error()));
    out.target = std::move(*sel);
  } else if (tag == "GlossaryTerm") {
    out.kind = RelationshipKind::GlossaryTerm;
    auto g = read_glossary_term_reference(rest);
    if (!g) return bare(std::move(g.error()));
    out.target = std::move(*g);
  } else {
    return bare(decode::unknown_variant(tag, kRelationshipVariants));
  }
  return out;
}

}  // namespace

// Takes a tag and content that have already been separated. Its selector reader asks for an
// attribute path in addition to the names that a model relationship needs.
Bare<AttributeRelationshipType> attribute_relationship_from_parts(std::string_view tag, const Content& rest) {
  return relationship_from_parts<AttributeRelationshipType>(tag, rest, read_reference_attribute_relationship);
}

Bare<ModelRelationshipType> model_relationship_from_parts(std::string_view tag, const Content& rest) {
  return relationship_from_parts<ModelRelationshipType>(tag, rest, read_reference_model_relationship);
}

namespace {

// A tag value: a scalar's text as written; a collection is no variant identifier.
yaml::Result<std::string> read_tag(Cursor& c) {
  return c.node([](const yaml::Event& e, Cursor& nc) -> yaml::Result<std::string> {
    // The text is not resolved to a YAML type: a tag written as 1 becomes "1" and is refused
    // later, by relationship_from_parts, as an unknown variant.
    if (e.kind == yaml::EventKind::Scalar) return std::string(nc.text(e));
    return yaml::fail(yaml::invalid_type_of(nc.document(), e, "variant identifier"));
  });
}

// `rest` keeps the form of the element, a map for a mapping and a sequence for a sequence, since
// the later readers treat the two differently.
struct Split {
  std::string tag;
  Content rest;
};

// Takes the `relationship-type` tag out of an element and buffers the rest.
yaml::Result<Split> split_tagged(Cursor& c, std::string_view expecting) {
  return c.node([&](const yaml::Event& e, Cursor& nc) -> yaml::Result<Split> {
    if (e.kind == yaml::EventKind::MappingStart) {
      return nc.visit_mapping(e, [](yaml::MapAccess& m) -> yaml::Result<Split> {
        // Optional, so that a tag not yet seen differs from one with empty text.
        std::optional<std::string> tag;
        Content rest = Content::map();
        while (true) {
          auto more = m.next();
          if (!more) return yaml::fail(std::move(more.error()));
          if (!*more) break;
          auto key = m.key_content();
          if (!key) return yaml::fail(std::move(key.error()));
          if (key->kind() == Kind::String && key->text() == kTagKey) {
            // Checked before the second value is read, so the duplicate is reported whatever that
            // value holds.
            if (tag) return yaml::fail_message(decode::duplicate_field(kTagKey));
            auto t = m.value(read_tag);
            if (!t) return yaml::fail(std::move(t.error()));
            tag = std::move(*t);
            continue;
          }
          // The tag may still be to come, so the value is kept as generic content and not decoded
          // yet.
          auto value = m.value([](Cursor& vc) { return vc.read_content(); });
          if (!value) return yaml::fail(std::move(value.error()));
          rest.push_entry(std::move(*key), std::move(*value));
        }
        if (!tag) return yaml::fail_message(decode::missing_field(kTagKey));
        return Split{std::move(*tag), std::move(rest)};
      });
    }
    if (e.kind == yaml::EventKind::SequenceStart) {
      return nc.visit_sequence(e, [](yaml::SeqAccess& s) -> yaml::Result<Split> {
        std::optional<std::string> tag;
        Content rest = Content::seq();
        while (true) {
          auto more = s.next();
          if (!more) return yaml::fail(std::move(more.error()));
          if (!*more) break;
          // In a sequence the first item is the tag. [GlossaryTerm, Revenue, t1] gives the tag
          // GlossaryTerm and the rest [Revenue, t1], whose items become name and term-id.
          if (!tag) {
            auto t = s.element(read_tag);
            if (!t) return yaml::fail(std::move(t.error()));
            tag = std::move(*t);
            continue;
          }
          auto item = s.element([](Cursor& ic) { return ic.read_content(); });
          if (!item) return yaml::fail(std::move(item.error()));
          rest.push(std::move(*item));
        }
        // Reached without a tag only for an empty sequence, as a first item either sets the tag or
        // fails.
        if (!tag) return yaml::fail_message(decode::missing_field(kTagKey));
        return Split{std::move(*tag), std::move(rest)};
      });
    }
    return yaml::fail(yaml::invalid_type_of(nc.document(), e, expecting));
  });
}

template <class Union, class FromParts>
yaml::Result<Union> read_relationship(Cursor& c, std::string_view expecting, FromParts&& from_parts) {
  auto ev = c.peek();
  if (!ev) return yaml::fail(std::move(ev.error()));
  // Copied before split_tagged moves the cursor past the element; the error placement below needs
  // the start.
  yaml::Mark mark = (*ev)->mark;
  auto split = split_tagged(c, expecting);
  // These errors come from the cursor stage and pass on unchanged, unlike those of from_parts.
  if (!split) return yaml::fail(std::move(split.error()));
  // The rest is read from buffered content, past any node read: placed here, at the element.
  Bare<Union> out = from_parts(split->tag, split->rest);
  if (!out) return yaml::fail(c.placed(yaml::Error::message(std::move(out.error())), mark));
  return std::move(*out);
}

}  // namespace

// The expectation text appears in the error only when the element is neither a mapping nor a
// sequence.
yaml::Result<AttributeRelationshipType> read_attribute_relationship_yaml(Cursor& c) {
  return read_relationship<AttributeRelationshipType>(c, "internally tagged enum AttributeRelationshipType",
                                                      attribute_relationship_from_parts);
}

yaml::Result<ModelRelationshipType> read_model_relationship_yaml(Cursor& c) {
  return read_relationship<ModelRelationshipType>(c, "internally tagged enum ModelRelationshipType",
                                                  model_relationship_from_parts);
}

yaml::Result<SemanticTag> read_semantic_tag_yaml(Cursor& c) {
  static constexpr std::array<std::string_view, 2> keys = {"key", "value"};
  return c.map("struct SemanticTag", [](yaml::MapAccess& m) -> yaml::Result<SemanticTag> {
    SemanticTag tag;
    bool seen[2] = {false, false};
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("field identifier");
      if (!key) return yaml::fail(std::move(key.error()));
      // 2 stands for an unknown key and is refused on the next line, which keeps the index within
      // `seen` and `keys`.
      size_t i = *key == "key" ? 0 : *key == "value" ? 1 : 2;
      // Unlike read_record, which skips unknown keys, a semantic tag refuses them.
      if (i == 2) return yaml::fail(m.key_error(decode::unknown_field(*key, keys)));
      if (seen[i]) return yaml::fail_message(decode::duplicate_field(keys[i]));
      seen[i] = true;
      auto v = m.value([i](Cursor& vc) {
        return vc.node([i](const yaml::Event& e, Cursor& nc) -> yaml::Result<std::string> {
          // Scalars are taken as text without resolving their type, so a value of 42 is stored as
          // "42".
          if (e.kind != yaml::EventKind::Scalar) return yaml::fail(yaml::invalid_type_of(nc.document(), e, "a string"));
          // Only the key must have text; a value written as an empty quoted string is accepted.
          if (i == 0 && e.text_size == 0) return yaml::fail_message(kEmptySemanticTagKey);
          return std::string(nc.text(e));
        });
      });
      if (!v) return yaml::fail(std::move(v.error()));
      (i == 0 ? tag.key : tag.value) = std::move(*v);
    }
    // With both fields absent, the missing key is the one reported.
    if (!seen[0]) return yaml::fail_message(decode::missing_field("key"));
    if (!seen[1]) return yaml::fail_message(decode::missing_field("value"));
    return tag;
  });
}

}  // namespace kvt::yaml_schemas
