/*
 * Reads a data model entry from YAML and writes models and fields as JSON. read_data_model_yaml
 * walks the mapping key by key and hands each value to the reader for its field; metadata is
 * free-form, so it is buffered node by node and turned into JSON values by to_json. The writers go
 * the other way, either building the objects directly or running the shared writing functions into
 * a JsonSink. Errors stop the reading at once and are passed up through each level.
 */
#include "yaml_schemas/data_model.hpp"

#include <array>
#include <cmath>

#include "decode_errors/messages.hpp"
#include "yaml_schemas/json_sink.hpp"
#include "yaml_schemas/model_writing.hpp"
#include "yaml_schemas/model_yaml.hpp"

namespace kvt::yaml_schemas {

namespace {

using yaml::Content;
using yaml::Cursor;
using yaml::MapAccess;
using yaml::Result;

// The position in this list is the field number that read_data_model_yaml branches on, so a
// reordered or added key needs the same change there and in the size of its seen array.
constexpr std::array<std::string_view, 4> kDataModelKeys = {"url", "visibility", "metadata", "when"};

// Gives the text a scalar key has in JSON, where keys can only be strings: the key 1 becomes "1",
// true becomes "true" and an empty key becomes "null". Different YAML keys can therefore meet in
// one JSON key: in {1: a, "1": b} the second wins and the result is {"1": "b"}.
std::string scalar_key_text(const Content& key) {
  switch (key.kind()) {
    case Content::Kind::Unit:
    case Content::Kind::None: return "null";
    case Content::Kind::Bool: return key.boolean() ? "true" : "false";
    case Content::Kind::U64: return std::to_string(key.u64());
    case Content::Kind::I64: return std::to_string(key.i64());
    case Content::Kind::F64: return decode::format_float(key.f64());
    // Strings and bytes end here. Sequences and mappings have no key text, and to_json turns them
    // away before calling.
    default: return key.text();
  }
}

// A buffered node as a JSON value: the infinities and not-a-number, which no JSON number holds,
// become null; mapping keys become their text; a repeated key keeps its first place and takes
// its last value.
std::expected<json::Value, std::string> to_json(const Content& node) {
  switch (node.kind()) {
    case Content::Kind::Unit:
    case Content::Kind::None: return json::Value();
    case Content::Kind::Bool: return json::Value(node.boolean());
    case Content::Kind::U64: return json::Value(node.u64());
    case Content::Kind::I64: return json::Value(node.i64());
    case Content::Kind::F64:
      // Checked before the value is built, so .inf and .nan come out as null and do not fail the
      // document.
      if (!std::isfinite(node.f64())) return json::Value();
      return json::Value(node.f64());
    case Content::Kind::String:
    case Content::Kind::Bytes: return json::Value(node.text());
    case Content::Kind::Seq: {
      json::Array a;
      a.reserve(node.items().size());
      for (const Content& item : node.items()) {
        auto v = to_json(item);
        if (!v) return v;
        a.push_back(std::move(*v));
      }
      return json::Value(std::move(a));
    }
    case Content::Kind::Map: {
      json::Object o;
      o.reserve(node.map_size());
      for (size_t i = 0; i < node.map_size(); ++i) {
        const Content& key = node.key(i);
        // A sequence or mapping as key fails the whole conversion, even when it sits deep inside
        // the metadata, because each level returns the error of the level below.
        if (key.kind() == Content::Kind::Seq || key.kind() == Content::Kind::Map)
          return std::unexpected(decode::invalid_type(yaml::found_of(key), "a string"));
        auto v = to_json(node.value(i));
        if (!v) return v;
        o.insert_or_assign(scalar_key_text(key), std::move(*v));
      }
      return json::Value(std::move(o));
    }
  }
  // Each listed kind returns inside the switch; this covers a kind value outside the list.
  return json::Value();
}

// Reads the top level of metadata. Its keys are read as strings by the map reader, while the keys
// of nested mappings pass through scalar_key_text.
Result<json::Object> read_metadata_object(Cursor& c) {
  return c.map("a map", [](MapAccess& m) -> Result<json::Object> {
    json::Object o;
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("a string");
      if (!key) return yaml::fail(std::move(key.error()));
      // The key is copied before the value is read, so it does not depend on the reader's state
      // once the cursor has moved on.
      std::string k(*key);
      auto value = m.value([](Cursor& vc) -> Result<json::Value> {
        auto ev = vc.peek();
        if (!ev) return yaml::fail(std::move(ev.error()));
        // The mark is taken before read_content consumes the node. to_json knows no positions, so
        // its message is placed here, at the start of the metadata value, even if the offending
        // key lies deeper.
        yaml::Mark mark = (*ev)->mark;
        auto content = vc.read_content();
        if (!content) return yaml::fail(std::move(content.error()));
        auto v = to_json(*content);
        if (!v) return yaml::fail(vc.placed(yaml::Error::message(std::move(v.error())), mark));
        return std::move(*v);
      });
      if (!value) return yaml::fail(std::move(value.error()));
      // A repeated metadata key is no error: the last value wins. The model's own keys are
      // stricter and refuse a repeat.
      o.insert_or_assign(std::move(k), std::move(*value));
    }
    return o;
  });
}

}  // namespace

Result<DataModel> read_data_model_yaml(Cursor& c) {
  return c.map("struct DataModel", [](MapAccess& m) -> Result<DataModel> {
    // Records which keys have appeared, in the order of kDataModelKeys. It serves both the
    // duplicate check and the check for the required url, which the fields of dm alone could not
    // answer.
    std::array<bool, 4> seen{};
    DataModel dm;
    while (true) {
      auto more = m.next();
      if (!more) return yaml::fail(std::move(more.error()));
      if (!*more) break;
      auto key = m.key("field identifier");
      if (!key) return yaml::fail(std::move(key.error()));
      size_t i = 0;
      while (i < kDataModelKeys.size() && kDataModelKeys[i] != *key) ++i;
      // A key outside the list is an error, not ignored, so a misspelt name such as "visiblity" is
      // reported with the accepted names.
      if (i == kDataModelKeys.size()) return yaml::fail(m.key_error(decode::unknown_field(*key, kDataModelKeys)));
      if (seen[i]) return yaml::fail_message(decode::duplicate_field(kDataModelKeys[i]));
      seen[i] = true;
      // Starts as success and is set only when a branch fails, so one check after the branches
      // covers all four.
      yaml::Status s;
      if (i == 0) {
        auto v = m.value(read_model_name_yaml);
        if (v) dm.url = std::move(*v); else s = yaml::fail(std::move(v.error()));
      } else if (i == 1) {
        auto v = m.value([](Cursor& vc) { return vc.optional(read_visibility_yaml); });
        if (v) dm.visibility = *v; else s = yaml::fail(std::move(v.error()));
      } else if (i == 2) {
        auto v = m.value([](Cursor& vc) { return vc.optional(read_metadata_object); });
        if (v) dm.metadata = std::move(*v); else s = yaml::fail(std::move(v.error()));
      } else {
        auto v = m.value([](Cursor& vc) {
          return vc.optional([](Cursor& tc) -> Result<std::string> {
            auto t = tc.read_str("a string");
            if (!t) return yaml::fail(std::move(t.error()));
            return std::string(*t);
          });
        });
        if (v) dm.when = std::move(*v); else s = yaml::fail(std::move(v.error()));
      }
      if (!s) return yaml::fail(std::move(s.error()));
    }
    // Only url is required, and its absence can be known only once the whole mapping has been
    // read. The other three stay unset.
    if (!seen[0]) return yaml::fail_message(decode::missing_field("url"));
    return dm;
  });
}

void data_model_to_json(json::Object& into, const std::vector<DataModel>& models) {
  json::Array list;
  list.reserve(models.size());
  for (const DataModel& dm : models) {
    json::Object o;
    // Each has_value() counts as 0 or 1, so a model with only url and when reserves 1 + 0 + 0 + 1
    // = 2 places.
    o.reserve(1 + dm.visibility.has_value() + dm.metadata.has_value() + dm.when.has_value());
    o.push_back("url", json::Value(dm.url.name));
    // Unset fields are left out instead of being written as null. The order of these calls is the
    // order of the keys in the output.
    if (dm.visibility) o.push_back("visibility", json::Value(visibility_token(*dm.visibility)));
    if (dm.metadata) o.push_back("metadata", json::Value(*dm.metadata));
    if (dm.when) o.push_back("when", json::Value(*dm.when));
    list.push_back(json::Value(std::move(o)));
  }
  into.push_back("models", json::Value(std::move(list)));
}

// Adds the same "models" key as data_model_to_json, so an object should be given to only one of
// the two.
void models_to_json(json::Object& into, const Models& models) {
  JsonSink sink;
  writing::write_models(sink, models);
  // finish() is called on an rvalue and takes the result out of the sink, so it has to come after
  // the last write.
  into.push_back("models", std::move(sink).finish());
}

json::Value field_to_json(const Field& field) {
  JsonSink sink;
  writing::write_field_like(sink, field);
  return std::move(sink).finish();
}

}  // namespace kvt::yaml_schemas
