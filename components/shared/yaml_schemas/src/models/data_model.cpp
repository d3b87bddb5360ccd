#include "yaml_schemas/models/data_model.hpp"

#include "result/try.hpp"

#include <cmath>

#include "json/writer.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::yaml_schemas {

namespace {

using yaml::Content;
using yaml::Cursor;
using yaml::MapAccess;
using yaml::Result;

// A scalar of the metadata as a JSON value: the infinities and not-a-number, which no JSON number
// holds, become null.
json::Value scalar_to_json(const Content& node) {
  switch (node.kind()) {
    case Content::Kind::Bool: return json::Value(node.boolean());
    case Content::Kind::U64: return json::Value(node.u64());
    case Content::Kind::I64: return json::Value(node.i64());
    case Content::Kind::F64:
      if (!std::isfinite(node.f64())) return json::Value();
      return json::Value(node.f64());
    case Content::Kind::String:
    case Content::Kind::Bytes: return json::Value(node.text());
    default: return json::Value();
  }
}

Result<json::Value> read_json_value(Cursor& c);

// The entries of a metadata mapping, at any depth: each key is taken as written (the key 0x10
// stays the text 0x10, ~ the text ~), which buffered content, typed by the core schema, would lose.
Result<json::Object> read_json_object(MapAccess& m) {
  json::Object o;
  while (true) {
    KVT_TRY_ASSIGN(more, m.next());
    if (!more) break;
    KVT_TRY_ASSIGN(key, m.key("a string"));
    std::string k(key);
    KVT_TRY_ASSIGN(value, m.value(read_json_value));
    o.insert_or_assign(std::move(k), std::move(value));
  }
  return o;
}

// One node of the free-form metadata as a JSON value: mappings and sequences are walked here,
// scalars are typed by the core schema.
Result<json::Value> read_json_value(Cursor& c) {
  KVT_TRY_ASSIGN(ev, c.peek());
  const yaml::Event& e = *ev;
  if (e.kind == yaml::EventKind::Alias) {
    KVT_TRY(c.next());
    return c.through_alias(e, read_json_value);
  }
  if (e.kind == yaml::EventKind::MappingStart) {
    KVT_TRY_ASSIGN(o, c.map("a map", read_json_object));
    return json::Value(std::move(o));
  }
  if (e.kind == yaml::EventKind::SequenceStart) {
    return c.seq("a sequence", [](yaml::SeqAccess& s) -> Result<json::Value> {
      json::Array a;
      while (true) {
        KVT_TRY_ASSIGN(more, s.next());
        if (!more) break;
        KVT_TRY_ASSIGN(item, s.element(read_json_value));
        a.push_back(std::move(item));
      }
      return json::Value(std::move(a));
    });
  }
  KVT_TRY_ASSIGN(content, c.read_content());
  return scalar_to_json(content);
}

Result<json::Object> read_metadata_object(Cursor& c) { return c.map("a map", read_json_object); }

}  // namespace

Result<std::optional<json::Object>> read_output_model_metadata(Cursor& c) {
  return c.optional(read_metadata_object);
}

Result<DataModel> read_data_model_yaml(Cursor& c) { return records::Schema<DataModel>::read(c); }

namespace {

// The written form of a declared value as a JSON value.
template <class T>
json::Value written_json(const T& value) {
  json::ValueBuilder out;
  (void)records::Schema<T>::write(out, value);
  return std::move(out).take();
}

}  // namespace

void data_model_to_json(json::Object& into, const std::vector<DataModel>& models) {
  into.push_back("models", written_json(models));
}

void models_to_json(json::Object& into, const Models& models) { into.push_back("models", written_json(models)); }

json::Value field_to_json(const Field& field) { return written_json(field); }

}  // namespace kvt::yaml_schemas
