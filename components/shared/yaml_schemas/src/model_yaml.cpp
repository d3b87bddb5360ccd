#include "yaml_schemas/model_yaml.hpp"

#include <array>
#include <bitset>

#include "decode_errors/messages.hpp"
#include "yaml_schemas/data_type_yaml.hpp"
#include "yaml_schemas/relationships_yaml.hpp"

namespace kvt::yaml_schemas {

namespace {

using yaml::Cursor;
using yaml::MapAccess;
using yaml::Result;
using yaml::SeqAccess;

// The keys of one record, in the order its messages list them, and which were met.
template <size_t N>
struct Keys {
  const std::array<std::string_view, N>& names;
  std::bitset<N> seen{};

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
  yaml::Error unknown(const MapAccess& m, std::string_view key) const {
    return m.key_error(decode::unknown_field(key, std::span<const std::string_view>(names)));
  }
};

constexpr std::array<std::string_view, 7> kFieldKeys = {"constraints", "data-type",     "description", "metadata",
                                                        "relates-to",  "semantic-tags", "name"};
constexpr std::array<std::string_view, 6> kAttributeKeys = {"constraints", "data-type",  "description",
                                                            "metadata",    "relates-to", "semantic-tags"};
constexpr std::array<std::string_view, 3> kConstraintKeys = {"max", "min", "nullable"};
constexpr std::array<std::string_view, 2> kSamplingKeys = {"limit", "method"};
constexpr std::array<std::string_view, 3> kSamplingMethods = {"disabled", "head", "random"};
constexpr std::array<std::string_view, 2> kVisibilities = {"public", "private"};
constexpr std::array<std::string_view, 2> kModelMetadataKeys = {"document_collection", "deprecated"};
constexpr std::array<std::string_view, 6> kModelKeys = {"attributes", "description", "name",
                                                        "sampling",   "metadata",    "relates-to"};
constexpr std::array<std::string_view, 2> kModelsKeys = {"api-version", "models"};

Result<std::string> owned_str(Cursor& c) {
  auto s = c.read_str("a string");
  if (!s) return yaml::fail(std::move(s.error()));
  return std::string(*s);
}

Result<std::optional<std::string>> optional_text(Cursor& c) { return c.optional(owned_str); }

Result<FieldMetaData> read_field_metadata(Cursor& c) {
  return c.map("a map", [](MapAccess& m) -> Result<FieldMetaData> {
    FieldMetaData md;
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("a string");
      if (!key) return yaml::fail(std::move(key.error()));
      std::string k(*key);
      auto value = m.value(owned_str);
      if (!value) return yaml::fail(std::move(value.error()));
      md.entries.insert_or_assign(std::move(k), std::move(*value));
    }
    return md;
  });
}

template <class T, class F>
Result<std::vector<T>> read_list(Cursor& c, F&& read_item) {
  return c.seq("a sequence", [&](SeqAccess& s) -> Result<std::vector<T>> {
    std::vector<T> out;
    while (true) {
      auto more = s.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto item = s.element(read_item);
      if (!item) return yaml::fail(std::move(item.error()));
      out.push_back(std::move(*item));
    }
    return out;
  });
}

// Field and Attribute share one grammar; Field adds `name` and skips keys it does not know, where
// Attribute refuses them.
template <class Rec>
Result<Rec> read_field_like(Cursor& c) {
  constexpr bool is_field = std::is_same_v<Rec, Field>;
  constexpr std::string_view expected = is_field ? "struct Field" : "struct Attribute";
  return c.map(expected, [](MapAccess& m) -> Result<Rec> {
    Keys<7> keys{kFieldKeys};
    Keys<6> attribute_keys{kAttributeKeys};
    Rec rec;
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("field identifier");
      if (!key) return yaml::fail(std::move(key.error()));
      size_t i = keys.slot(*key);
      if (i == 7 || (!is_field && i == 6)) {
        if constexpr (is_field) {
          if (auto s = m.skip_value(); !s) return yaml::fail(std::move(s.error()));
          continue;
        } else {
          return yaml::fail(attribute_keys.unknown(m, *key));
        }
      }
      if (auto s = keys.mark(i); !s) return yaml::fail(std::move(s.error()));
      yaml::Status s;
      switch (i) {
        case 0: {
          auto v = m.value([](Cursor& vc) { return vc.optional(read_field_constraints_yaml); });
          if (v) rec.constraints = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
        case 1: {
          auto v = m.value(read_data_type_yaml);
          if (v) rec.data_type = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
        case 2: {
          auto v = m.value(optional_text);
          if (v) rec.description = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
        case 3: {
          auto v = m.value([](Cursor& vc) { return vc.optional(read_field_metadata); });
          if (v) rec.metadata = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
        case 4: {
          auto v = m.value([](Cursor& vc) {
            return read_list<AttributeRelationshipType>(vc, read_attribute_relationship_yaml);
          });
          if (v) rec.relates_to = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
        case 5: {
          auto v = m.value([](Cursor& vc) {
            return vc.optional([](Cursor& lc) { return read_list<SemanticTag>(lc, read_semantic_tag_yaml); });
          });
          if (v) rec.semantic_tags = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
        default: {
          if constexpr (is_field) {
            auto v = m.value(optional_text);
            if (v) rec.name = std::move(*v); else s = yaml::fail(std::move(v.error()));
          }
          break;
        }
      }
      if (!s) return yaml::fail(std::move(s.error()));
    }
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
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("field identifier");
      if (!key) return yaml::fail(std::move(key.error()));
      size_t i = keys.slot(*key);
      if (i == 3) {
        if (auto s = m.skip_value(); !s) return yaml::fail(std::move(s.error()));
        continue;
      }
      if (auto s = keys.mark(i); !s) return yaml::fail(std::move(s.error()));
      if (i == 2) {
        auto v = m.value([](Cursor& vc) { return vc.read_bool("a boolean"); });
        if (!v) return yaml::fail(std::move(v.error()));
        fc.nullable = *v;
      } else {
        auto v = m.value(optional_text);
        if (!v) return yaml::fail(std::move(v.error()));
        (i == 0 ? fc.max : fc.min) = std::move(*v);
      }
    }
    return fc;
  });
}

Result<Sampling> read_sampling_yaml(Cursor& c) {
  return c.map("struct Sampling", [](MapAccess& m) -> Result<Sampling> {
    Keys<2> keys{kSamplingKeys};
    Sampling s;
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("field identifier");
      if (!key) return yaml::fail(std::move(key.error()));
      size_t i = keys.slot(*key);
      if (i == 2) {
        if (auto sk = m.skip_value(); !sk) return yaml::fail(std::move(sk.error()));
        continue;
      }
      if (auto mk = keys.mark(i); !mk) return yaml::fail(std::move(mk.error()));
      if (i == 0) {
        auto v = m.value([](Cursor& vc) {
          return vc.optional([](Cursor& lc) -> Result<Limit> {
            return lc.scalar("a nonzero u64", [](const yaml::Resolved& r, const yaml::Event&) -> Result<Limit> {
              if (r.kind != yaml::Resolved::Kind::U64) return yaml::fail(Cursor::invalid_type(r, "a nonzero u64"));
              auto limit = Limit::of(r.u);
              if (!limit)
                return yaml::fail_message(decode::invalid_value(decode::Found::unsigned_integer(0), "a nonzero u64"));
              return *limit;
            });
          });
        });
        if (!v) return yaml::fail(std::move(v.error()));
        s.limit = *v;
      } else {
        auto v = m.value([](Cursor& vc) {
          return vc.enumeration("SamplingMethod", [](yaml::VariantAccess& va) -> Result<SamplingMethod> {
            auto method = sampling_method_from_token(va.name());
            if (!method) return yaml::fail(va.unknown(kSamplingMethods));
            if (auto u = va.unit(); !u) return yaml::fail(std::move(u.error()));
            return *method;
          });
        });
        if (!v) return yaml::fail(std::move(v.error()));
        s.method = *v;
      }
    }
    if (!keys.seen[1]) return yaml::fail_message(decode::missing_field("method"));
    return s;
  });
}

Result<DataModelVisibility> read_visibility_yaml(Cursor& c) {
  return c.enumeration("DataModelVisibility", [](yaml::VariantAccess& va) -> Result<DataModelVisibility> {
    auto v = visibility_from_token(va.name());
    if (!v) return yaml::fail(va.unknown(kVisibilities));
    if (auto u = va.unit(); !u) return yaml::fail(std::move(u.error()));
    return *v;
  });
}

Result<ModelMetadata> read_model_metadata_yaml(Cursor& c) {
  return c.map("struct ModelMetadata", [](MapAccess& m) -> Result<ModelMetadata> {
    Keys<2> keys{kModelMetadataKeys};
    ModelMetadata md;
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("field identifier");
      if (!key) return yaml::fail(std::move(key.error()));
      size_t i = keys.slot(*key);
      if (i == 2) return yaml::fail(keys.unknown(m, *key));
      if (auto s = keys.mark(i); !s) return yaml::fail(std::move(s.error()));
      auto v = m.value([](Cursor& vc) { return vc.optional([](Cursor& bc) { return bc.read_bool("a boolean"); }); });
      if (!v) return yaml::fail(std::move(v.error()));
      (i == 0 ? md.document_collection : md.deprecated) = *v;
    }
    return md;
  });
}

Result<DataModelReference> read_model_name_yaml(Cursor& c) {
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
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("field identifier");
      if (!key) return yaml::fail(std::move(key.error()));
      size_t i = keys.slot(*key);
      if (i == 6) return yaml::fail(keys.unknown(m, *key));
      if (auto s = keys.mark(i); !s) return yaml::fail(std::move(s.error()));
      yaml::Status s;
      switch (i) {
        case 0: {
          auto v = m.value([](Cursor& vc) {
            return vc.map("a map", [](MapAccess& am) -> Result<OrderedMap<Attribute>> {
              OrderedMap<Attribute> attributes;
              while (true) {
                auto next = am.next();
                if (!next) return yaml::fail(std::move(next.error()));
                if (!*next) break;
                auto name = am.key("a string");
                if (!name) return yaml::fail(std::move(name.error()));
                std::string n(*name);
                auto a = am.value(read_attribute_yaml);
                if (!a) return yaml::fail(std::move(a.error()));
                attributes.insert_or_assign(std::move(n), std::move(*a));
              }
              return attributes;
            });
          });
          if (v) model.attributes = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
        case 1: {
          auto v = m.value(optional_text);
          if (v) model.description = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
        case 2: {
          auto v = m.value(read_model_name_yaml);
          if (v) model.name = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
        case 3: {
          auto v = m.value([](Cursor& vc) { return vc.optional(read_sampling_yaml); });
          if (v) model.sampling = *v; else s = yaml::fail(std::move(v.error()));
          break;
        }
        case 4: {
          auto v = m.value([](Cursor& vc) { return vc.optional(read_model_metadata_yaml); });
          if (v) model.metadata = *v; else s = yaml::fail(std::move(v.error()));
          break;
        }
        default: {
          auto v = m.value([](Cursor& vc) { return read_list<ModelRelationshipType>(vc, read_model_relationship_yaml); });
          if (v) model.relates_to = std::move(*v); else s = yaml::fail(std::move(v.error()));
          break;
        }
      }
      if (!s) return yaml::fail(std::move(s.error()));
    }
    if (!keys.seen[0]) return yaml::fail_message(decode::missing_field("attributes"));
    if (!keys.seen[2]) return yaml::fail_message(decode::missing_field("name"));
    return model;
  });
}

Result<Models> read_models_document(Cursor& c) {
  return c.map("struct Models", [](MapAccess& m) -> Result<Models> {
    Keys<2> keys{kModelsKeys};
    Models doc;
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("field identifier");
      if (!key) return yaml::fail(std::move(key.error()));
      size_t i = keys.slot(*key);
      if (i == 2) return yaml::fail(keys.unknown(m, *key));
      if (auto s = keys.mark(i); !s) return yaml::fail(std::move(s.error()));
      if (i == 0) {
        auto v = m.value(owned_str);
        if (!v) return yaml::fail(std::move(v.error()));
        doc.api_version = std::move(*v);
      } else {
        auto v = m.value([](Cursor& vc) { return read_list<Model>(vc, read_model_yaml); });
        if (!v) return yaml::fail(std::move(v.error()));
        doc.models = std::move(*v);
      }
    }
    if (!keys.seen[0]) return yaml::fail_message(decode::missing_field("api-version"));
    if (!keys.seen[1]) return yaml::fail_message(decode::missing_field("models"));
    return doc;
  });
}

Result<Models> read_models_text(std::string_view text, bool track_path) {
  yaml::Loader loader(text);
  std::optional<yaml::Document> doc = loader.next_document();
  if (!doc) return yaml::fail(yaml::Error::end_of_stream());
  if (doc->events().size() == 1 && doc->events()[0].kind == yaml::EventKind::Void && !doc->error())
    return yaml::fail(yaml::Error::end_of_stream());
  yaml::ReadState state{&*doc, 0, track_path};
  std::size_t pos = 0;
  yaml::PathFrame root{};
  Cursor cursor(state, pos, &root);
  auto models = read_models_document(cursor);
  if (!models) return models;
  if (loader.next_document()) return yaml::fail(yaml::Error::more_than_one_document());
  return models;
}

}  // namespace kvt::yaml_schemas
