/*
 * Decodes the YAML of models, from the whole document down to single fields, into the C++ records.
 * Each record has a table of key names, and the position of a key in that table is the slot number
 * its reader switches on. A shared loop finds the slot, rejects repeats and calls the reader,
 * which stores the value in a member. Required keys are checked after the loop, from the record of
 * slots met. Failures travel up as error results, and the first one ends the read.
 */
#include "yaml_schemas/model_yaml.hpp"

#include <array>
#include <bitset>

#include "decode_errors/messages.hpp"
#include "yaml_schemas/common/limit.hpp"
#include "yaml_schemas/data_type_yaml.hpp"
#include "yaml_schemas/relationships/relationship_types_schema.hpp"
#include "yaml_schemas/relationships/semantic_tags_schema.hpp"

namespace kvt::yaml_schemas {

namespace {

using yaml::Cursor;
using yaml::MapAccess;
using yaml::Result;
using yaml::SeqAccess;

// The keys of one record, in the order its messages list them, and which were met.
template <size_t N>
struct Keys {
  // Held by reference, so the table must outlive the object; the tables used here are constants
  // with static lifetime.
  const std::array<std::string_view, N>& names;
  std::bitset<N> seen{};

  // Returns N, one past the last slot, for a key that isn't in the table. Callers must test for it
  // before using the result as an index.
  size_t slot(std::string_view key) const {
    for (size_t i = 0; i < N; ++i)
      if (names[i] == key) return i;
    return N;
  }
  // A key met again fails before its value is read.
  yaml::Status mark(size_t i) {
    if (seen[i]) return yaml::fail_message(decode::duplicate_field(names[i]));
    seen[i] = true;
    return {};
  }
  // The error lists every name in the table, in table order, so reordering a table changes the
  // message as well as the slots.
  yaml::Error unknown(const MapAccess& m, std::string_view key) const {
    return m.key_error(decode::unknown_field(key, std::span<const std::string_view>(names)));
  }
};

// The order is part of the logic. In both this table and the next, "data-type" is slot 1 and
// "relates-to" slot 4, which lets Field and Attribute share one switch. "name" must stay last,
// since as slot 6 it has no counterpart among the attribute keys.
constexpr std::array<std::string_view, 7> kFieldKeys = {"constraints", "data-type",     "description", "metadata",
                                                        "relates-to",  "semantic-tags", "name"};
constexpr std::array<std::string_view, 6> kAttributeKeys = {"constraints", "data-type",  "description",
                                                            "metadata",    "relates-to", "semantic-tags"};
// The readers compare slots with plain numbers, here 2 for "nullable" and 0 for "max", so a moved
// name must be followed by a change in its reader.
constexpr std::array<std::string_view, 3> kConstraintKeys = {"max", "min", "nullable"};
constexpr std::array<std::string_view, 2> kSamplingKeys = {"limit", "method"};
constexpr std::array<std::string_view, 3> kSamplingMethods = {"disabled", "head", "random"};
constexpr std::array<std::string_view, 2> kVisibilities = {"public", "private"};
constexpr std::array<std::string_view, 2> kModelMetadataKeys = {"document_collection", "deprecated"};
constexpr std::array<std::string_view, 6> kModelKeys = {"attributes", "description", "name",
                                                        "sampling",   "metadata",    "relates-to"};
constexpr std::array<std::string_view, 2> kModelsKeys = {"api-version", "models"};

// What a record does with a key outside its table.
enum class Unknown : bool { Skip, Refuse };

// Walks a record's entries: a key of the table has its value read by `read(slot, m)` (a key met
// again fails before its value is read); other keys are skipped unread or refused.
template <size_t N, class F>
yaml::Status read_entries(MapAccess& m, Keys<N>& keys, Unknown unknown, F&& read) {
  while (true) {
    auto more = m.next();
    if (!more) return yaml::fail(std::move(more.error()));
    if (!*more) return {};
    auto key = m.key("field identifier");
    if (!key) return yaml::fail(std::move(key.error()));
    size_t i = keys.slot(*key);
    // Unknown keys are never marked, so a skipped key may appear twice without counting as a
    // duplicate.
    if (i == N) {
      if (unknown == Unknown::Refuse) return yaml::fail(keys.unknown(m, *key));
      // The value has to be consumed even though it is unwanted; otherwise the next step would
      // meet it in place of a key.
      if (auto s = m.skip_value(); !s) return s;
      continue;
    }
    if (auto s = keys.mark(i); !s) return s;
    if (auto s = read(i, m); !s) return s;
  }
}

// Reads the entry's value with `read` into `out`.
template <class T, class F>
yaml::Status value_into(MapAccess& m, T& out, F&& read) {
  auto v = m.value(std::forward<F>(read));
  if (!v) return yaml::fail(std::move(v.error()));
  // Assigned only on success, so after a failure the target still holds what it had before.
  out = std::move(*v);
  return {};
}

// A mapping from string keys to values read by `read_value`, in document order (a key met again
// keeps its first place and takes the later value).
template <class Map, class F>
Result<Map> read_string_map(Cursor& c, F&& read_value) {
  return c.map("a map", [&](MapAccess& m) -> Result<Map> {
    Map out;
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) return out;
      auto key = m.key("a string");
      if (!key) return yaml::fail(std::move(key.error()));
      // Copied before the value is read, so the key doesn't depend on the view staying valid while
      // the reader moves on.
      std::string k(*key);
      auto value = m.value(read_value);
      if (!value) return yaml::fail(std::move(value.error()));
      // Unlike record keys, a repeated key is no error here. With a: x, b: y, a: z the map ends as
      // a = z, b = y.
      out.insert_or_assign(std::move(k), std::move(*value));
    }
  });
}

Result<std::string> owned_str(Cursor& c) {
  auto s = c.read_str("a string");
  if (!s) return yaml::fail(std::move(s.error()));
  return std::string(*s);
}

Result<std::optional<std::string>> optional_text(Cursor& c) { return c.optional(owned_str); }

Result<std::optional<bool>> optional_bool(Cursor& c) {
  return c.optional([](Cursor& bc) { return bc.read_bool("a boolean"); });
}

Result<FieldMetaData> read_field_metadata(Cursor& c) {
  auto entries = read_string_map<OrderedMap<std::string>>(c, owned_str);
  if (!entries) return yaml::fail(std::move(entries.error()));
  return FieldMetaData{std::move(*entries)};
}

template <class T, class F>
Result<std::vector<T>> read_list(Cursor& c, F&& read_item) {
  return c.seq("a sequence", [&](SeqAccess& s) -> Result<std::vector<T>> {
    std::vector<T> out;
    while (true) {
      auto more = s.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      // The first bad item fails the whole list, so no caller receives a partial one.
      auto item = s.element(read_item);
      if (!item) return yaml::fail(std::move(item.error()));
      out.push_back(std::move(*item));
    }
    return out;
  });
}

// Field and Attribute share one grammar; Field adds `name` and skips keys it does not know, where
// Attribute refuses them. The attribute keys are the field keys without the last.
template <class Rec>
Result<Rec> read_field_like(Cursor& c) {
  constexpr bool is_field = std::is_same_v<Rec, Field>;
  constexpr std::string_view expected = is_field ? "struct Field" : "struct Attribute";
  return c.map(expected, [](MapAccess& m) -> Result<Rec> {
    // The size must equal the length of the table picked for Rec, 7 or 6, or the reference member
    // will not bind to it.
    Keys<is_field ? 7 : 6> keys{[]() -> const auto& {
      if constexpr (is_field) return kFieldKeys; else return kAttributeKeys;
    }()};
    Rec rec;
    auto s = read_entries(m, keys, is_field ? Unknown::Skip : Unknown::Refuse, [&](size_t i, MapAccess& e) -> yaml::Status {
      switch (i) {
        case 0: return value_into(e, rec.constraints, [](Cursor& vc) { return vc.optional(read_field_constraints_yaml); });
        case 1: return value_into(e, rec.data_type, read_data_type_yaml);
        case 2: return value_into(e, rec.description, optional_text);
        case 3: return value_into(e, rec.metadata, [](Cursor& vc) { return vc.optional(read_field_metadata); });
        case 4:
          return value_into(e, rec.relates_to, [](Cursor& vc) {
            return read_list<AttributeRelationshipType>(vc, records::Schema<AttributeRelationshipType>::read);
          });
        case 5:
          return value_into(e, rec.semantic_tags, [](Cursor& vc) {
            return vc.optional([](Cursor& lc) { return read_list<SemanticTag>(lc, records::Schema<SemanticTag>::read); });
          });
        // Attribute has slots 0 to 5 only, so this branch is reached just for slot 6 of Field. The
        // plain return is there because the member doesn't exist on Attribute and the assignment
        // is compiled out.
        default:
          if constexpr (is_field) return value_into(e, rec.name, optional_text);
          return {};
      }
    });
    if (!s) return yaml::fail(std::move(s.error()));
    // Only "data-type" is required, for both records; a Field without a name is accepted. The slot
    // record is asked because a default data type would not show that the key was absent. Since
    // this runs after the loop, an error inside any entry is reported first.
    if (!keys.seen[1]) return yaml::fail_message(decode::missing_field("data-type"));
    return rec;
  });
}

}  // namespace

Result<Field> read_field_yaml(Cursor& c) { return read_field_like<Field>(c); }
Result<Attribute> read_attribute_yaml(Cursor& c) { return read_field_like<Attribute>(c); }

Result<std::vector<Field>> read_field_list_yaml(Cursor& c) { return read_list<Field>(c, read_field_yaml); }

Result<FieldConstraints> read_field_constraints_yaml(Cursor& c) {
  return c.map("struct FieldConstraints", [](MapAccess& m) -> Result<FieldConstraints> {
    Keys<3> keys{kConstraintKeys};
    FieldConstraints fc;
    auto s = read_entries(m, keys, Unknown::Skip, [&](size_t i, MapAccess& e) -> yaml::Status {
      if (i == 2) return value_into(e, fc.nullable, [](Cursor& vc) { return vc.read_bool("a boolean"); });
      // Slots 0 and 1 share this line because both bounds are optional text. They are stored as
      // read, with no comparison between them.
      return value_into(e, i == 0 ? fc.max : fc.min, optional_text);
    });
    if (!s) return yaml::fail(std::move(s.error()));
    // No key is required, so an empty mapping yields the default constraints.
    return fc;
  });
}

Result<Sampling> read_sampling_yaml(Cursor& c) {
  return c.map("struct Sampling", [](MapAccess& m) -> Result<Sampling> {
    Keys<2> keys{kSamplingKeys};
    Sampling sampling;
    auto s = read_entries(m, keys, Unknown::Skip, [&](size_t i, MapAccess& e) -> yaml::Status {
      if (i == 0) return value_into(e, sampling.limit, [](Cursor& vc) { return vc.optional(records::Schema<Limit>::read); });
      return value_into(e, sampling.method, [](Cursor& vc) {
        return vc.enumeration("SamplingMethod", [](yaml::VariantAccess& va) -> Result<SamplingMethod> {
          // The token is resolved first, so an unfamiliar name gets the error listing the accepted
          // methods. Only then does unit() check that the variant carries no value of its own.
          auto method = sampling_method_from_token(va.name());
          if (!method) return yaml::fail(va.unknown(kSamplingMethods));
          if (auto u = va.unit(); !u) return yaml::fail(std::move(u.error()));
          return *method;
        });
      });
    });
    if (!s) return yaml::fail(std::move(s.error()));
    // The method has no fallback, whereas an absent limit just stays unset.
    if (!keys.seen[1]) return yaml::fail_message(decode::missing_field("method"));
    return sampling;
  });
}

Result<DataModelVisibility> read_visibility_yaml(Cursor& c) {
  return c.enumeration("DataModelVisibility", [](yaml::VariantAccess& va) -> Result<DataModelVisibility> {
    auto v = visibility_from_token(va.name());
    // kVisibilities serves only the error text; acceptance is decided by visibility_from_token, so
    // a new visibility has to be added in both.
    if (!v) return yaml::fail(va.unknown(kVisibilities));
    if (auto u = va.unit(); !u) return yaml::fail(std::move(u.error()));
    return *v;
  });
}

Result<ModelMetadata> read_model_metadata_yaml(Cursor& c) {
  return c.map("struct ModelMetadata", [](MapAccess& m) -> Result<ModelMetadata> {
    Keys<2> keys{kModelMetadataKeys};
    ModelMetadata md;
    auto s = read_entries(m, keys, Unknown::Refuse, [&](size_t i, MapAccess& e) {
      // Both members have the same type, so the slot only selects the target: 0 is
      // document_collection, 1 is deprecated.
      return value_into(e, i == 0 ? md.document_collection : md.deprecated, optional_bool);
    });
    if (!s) return yaml::fail(std::move(s.error()));
    return md;
  });
}

Result<DataModelReference> read_model_name_yaml(Cursor& c) {
  // Works on the raw event, not through the string reader, so any scalar gets as far as the name
  // check. A plain 123 is taken as text and fails the pattern, which wants a lower-case letter
  // first, and is not reported as a wrong type.
  return c.node([](const yaml::Event& e, Cursor& nc) -> Result<DataModelReference> {
    if (e.kind != yaml::EventKind::Scalar) return yaml::fail(yaml::invalid_type_of(nc.document(), e, "a string"));
    auto checked = check_model_name(std::string(nc.text(e)));
    if (!checked) return yaml::fail_message(std::move(checked.error()));
    return std::move(*checked);
  });
}

Result<Model> read_model_yaml(Cursor& c) {
  return c.map("struct Model", [](MapAccess& m) -> Result<Model> {
    Keys<6> keys{kModelKeys};
    Model model;
    auto s = read_entries(m, keys, Unknown::Refuse, [&](size_t i, MapAccess& e) -> yaml::Status {
      switch (i) {
        case 0:
          // The nested reader refuses unknown keys, so a misspelt key inside one attribute fails
          // the entire model. Attribute names themselves are free text here and are not checked
          // against a pattern.
          return value_into(e, model.attributes,
                            [](Cursor& vc) { return read_string_map<OrderedMap<Attribute>>(vc, read_attribute_yaml); });
        case 1: return value_into(e, model.description, optional_text);
        case 2: return value_into(e, model.name, read_model_name_yaml);
        case 3: return value_into(e, model.sampling, [](Cursor& vc) { return vc.optional(read_sampling_yaml); });
        case 4: return value_into(e, model.metadata, [](Cursor& vc) { return vc.optional(read_model_metadata_yaml); });
        default:
          return value_into(e, model.relates_to,
                            [](Cursor& vc) { return read_list<ModelRelationshipType>(vc, records::Schema<ModelRelationshipType>::read); });
      }
    });
    if (!s) return yaml::fail(std::move(s.error()));
    // Tested in this order, so a model missing both keys reports "attributes". An empty attributes
    // mapping passes, because the key was met.
    if (!keys.seen[0]) return yaml::fail_message(decode::missing_field("attributes"));
    if (!keys.seen[2]) return yaml::fail_message(decode::missing_field("name"));
    return model;
  });
}

Result<Models> read_models_document(Cursor& c) {
  return c.map("struct Models", [](MapAccess& m) -> Result<Models> {
    Keys<2> keys{kModelsKeys};
    Models doc;
    auto s = read_entries(m, keys, Unknown::Refuse, [&](size_t i, MapAccess& e) -> yaml::Status {
      if (i == 0) return value_into(e, doc.api_version, owned_str);
      return value_into(e, doc.models, [](Cursor& vc) { return read_list<Model>(vc, read_model_yaml); });
    });
    if (!s) return yaml::fail(std::move(s.error()));
    // The version is only required to be present as text; its form is not examined here.
    if (!keys.seen[0]) return yaml::fail_message(decode::missing_field("api-version"));
    if (!keys.seen[1]) return yaml::fail_message(decode::missing_field("models"));
    return doc;
  });
}

Result<Models> read_models_text(std::string_view text, bool track_path) {
  yaml::Loader loader(text);
  std::optional<yaml::Document> doc = loader.next_document();
  if (!doc) return yaml::fail(yaml::Error::end_of_stream());
  // Text without content can still produce a document, made of a single void event. It is reported
  // like a stream with no document at all, unless the document carries an error, which is left for
  // the read below to meet.
  if (doc->events().size() == 1 && doc->events()[0].kind == yaml::EventKind::Void && !doc->error())
    return yaml::fail(yaml::Error::end_of_stream());
  // The state, position and root frame are locals that the cursor works on, so they and the
  // document must stay in scope until the read is done.
  yaml::ReadState state{&*doc, 0, track_path};
  std::size_t pos = 0;
  yaml::PathFrame root{};
  Cursor cursor(state, pos, &root);
  auto models = read_models_document(cursor);
  if (!models) return models;
  // Looked at only after the first document has decoded, so an error in that one takes precedence
  // over the complaint about a second.
  if (loader.next_document()) return yaml::fail(yaml::Error::more_than_one_document());
  return models;
}

}  // namespace kvt::yaml_schemas
