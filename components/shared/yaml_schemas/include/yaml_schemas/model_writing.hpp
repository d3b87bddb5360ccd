#pragma once
// The written form of fields, attributes and models, once for every target. A sink builds one
// target (YAML text, Python dict, JSON value); it offers
//   bool begin_map(size_t entries), key(std::string_view), end_map(),
//        begin_seq(size_t items), end_seq(), text(std::string_view), boolean(bool),
//        unsigned_integer(std::uint64_t), data_type(const DataType&)
// each returning false once the sink has failed (the sink keeps its error). Keys come in the
// records' declared order; absent optional values are left out, never written as null; empty
// relationship lists are left out; other present but empty maps and lists are written empty.
#include <cstdint>
#include <string_view>

#include "yaml_schemas/field.hpp"
#include "yaml_schemas/model.hpp"
#include "yaml_schemas/relationships/relationship_types_schema.hpp"
#include "yaml_schemas/relationships/semantic_tags_schema.hpp"

namespace kvt::yaml_schemas::writing {

template <class S>
bool write_text_map(S& s, const OrderedMap<std::string>& map) {
  if (!s.begin_map(map.size())) return false;
  for (const auto& [k, v] : map)
    if (!s.key(k) || !s.text(v)) return false;
  return s.end_map();
}

template <class S>
bool write_constraints(S& s, const FieldConstraints& c) {
  if (!s.begin_map(1 + c.max.has_value() + c.min.has_value())) return false;
  if (c.max && (!s.key("max") || !s.text(*c.max))) return false;
  if (c.min && (!s.key("min") || !s.text(*c.min))) return false;
  if (!s.key("nullable") || !s.boolean(c.nullable)) return false;
  return s.end_map();
}

// A model writer's sink seen as a record-framework sink, for the records declared there.
template <class S>
struct AsFrameworkSink {
  S& s;
  bool begin_map(size_t n) { return s.begin_map(n); }
  bool end_map() { return s.end_map(); }
  bool begin_seq(size_t n) { return s.begin_seq(n); }
  bool end_seq() { return s.end_seq(); }
  bool key(std::string_view k) { return s.key(k); }
  bool str(std::string_view v) { return s.text(v); }
  bool boolean(bool v) { return s.boolean(v); }
  bool u64(std::uint64_t v) { return s.unsigned_integer(v); }
  bool null() { return s.null(); }
};

// `relates-to` and `semantic-tags`: the key, then the list in the form their declarations give.
template <class S, class T>
bool write_declared_list(S& s, std::string_view key, const std::vector<T>& list) {
  AsFrameworkSink<S> f{s};
  return s.key(key) && records::Schema<std::vector<T>>::write(f, list);
}

template <class S, class T>
bool write_relates_to(S& s, const std::vector<T>& list) {
  return write_declared_list(s, "relates-to", list);
}

template <class S>
bool write_semantic_tags(S& s, const std::vector<SemanticTag>& tags) {
  return write_declared_list(s, "semantic-tags", tags);
}

// Field and Attribute: constraints, data-type, description, metadata, [name,] relates-to,
// semantic-tags.
template <class S, class Rec>
bool write_field_like(S& s, const Rec& f) {
  constexpr bool is_field = std::is_same_v<Rec, Field>;
  size_t n = 1 + f.constraints.has_value() + f.description.has_value() + f.metadata.has_value() +
             !f.relates_to.empty() + f.semantic_tags.has_value();
  if constexpr (is_field) n += f.name.has_value();
  if (!s.begin_map(n)) return false;
  if (f.constraints && (!s.key("constraints") || !write_constraints(s, *f.constraints))) return false;
  if (!s.key("data-type") || !s.data_type(f.data_type)) return false;
  if (f.description && (!s.key("description") || !s.text(*f.description))) return false;
  if (f.metadata && (!s.key("metadata") || !write_text_map(s, f.metadata->entries))) return false;
  if constexpr (is_field) {
    if (f.name && (!s.key("name") || !s.text(*f.name))) return false;
  }
  if (!f.relates_to.empty() && !write_relates_to(s, f.relates_to)) return false;
  if (f.semantic_tags && !write_semantic_tags(s, *f.semantic_tags)) return false;
  return s.end_map();
}

template <class S>
bool write_sampling(S& s, const Sampling& sampling) {
  if (!s.begin_map(1 + sampling.limit.has_value())) return false;
  if (sampling.limit && (!s.key("limit") || !s.unsigned_integer(sampling.limit->count()))) return false;
  if (!s.key("method") || !s.text(sampling_method_token(sampling.method))) return false;
  return s.end_map();
}

template <class S>
bool write_model_metadata(S& s, const ModelMetadata& m) {
  if (!s.begin_map(m.document_collection.has_value() + m.deprecated.has_value())) return false;
  if (m.document_collection && (!s.key("document_collection") || !s.boolean(*m.document_collection))) return false;
  if (m.deprecated && (!s.key("deprecated") || !s.boolean(*m.deprecated))) return false;
  return s.end_map();
}

template <class S>
bool write_model(S& s, const Model& m) {
  size_t n = 2 + m.description.has_value() + m.sampling.has_value() + m.metadata.has_value() + !m.relates_to.empty();
  if (!s.begin_map(n)) return false;
  if (!s.key("attributes") || !s.begin_map(m.attributes.size())) return false;
  for (const auto& [name, attribute] : m.attributes)
    if (!s.key(name) || !write_field_like(s, attribute)) return false;
  if (!s.end_map()) return false;
  if (m.description && (!s.key("description") || !s.text(*m.description))) return false;
  if (!s.key("name") || !s.text(m.name.name)) return false;
  if (m.sampling && (!s.key("sampling") || !write_sampling(s, *m.sampling))) return false;
  if (m.metadata && (!s.key("metadata") || !write_model_metadata(s, *m.metadata))) return false;
  if (!m.relates_to.empty() && !write_relates_to(s, m.relates_to)) return false;
  return s.end_map();
}

template <class S>
bool write_models(S& s, const Models& doc) {
  if (!s.begin_map(2) || !s.key("api-version") || !s.text(doc.api_version)) return false;
  if (!s.key("models") || !s.begin_seq(doc.models.size())) return false;
  for (const Model& m : doc.models)
    if (!write_model(s, m)) return false;
  return s.end_seq() && s.end_map();
}

}  // namespace kvt::yaml_schemas::writing
