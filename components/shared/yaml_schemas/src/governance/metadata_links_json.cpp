// The JSON form of metadata links, as the Python constructor receives them. It has its own
// grammar (links as objects or as three-element lists, categories as names or one-entry objects)
// and the messages of a JSON value reader, so it is read here by hand, in one place.
#include "yaml_schemas/governance/metadata.hpp"

#include <array>
#include <bitset>

#include "decode/messages.hpp"
#include "json/codec.hpp"
#include "yaml_schemas/governance/metadata_schema.hpp"

namespace kvt::yaml_schemas {

namespace {

// A refusal: a data error of the JSON reader's vocabulary, without a position.
std::unexpected<json::Error> refused(std::string message) { return json::fail(json::Error::data(std::move(message))); }
// A token's index is its enumerator's value. category_named casts the index to the enumeration and
// metadata_link_to_json indexes by enumerator, so both break if the orders differ.
constexpr const auto& kCategories = records::EnumOf<MetadataLinkCategory>::tokens;

std::unexpected<json::Error> invalid_type(const json::Value& v, std::string_view expected) {
  return refused(decode::invalid_type(json::found(v, json::Tree::value), expected));
}

// Null is refused here, so `url` must be a real text, though an empty one passes. Only
// optional_text, used for the label, accepts null.
json::Result<std::string> text(const json::Value& v) {
  if (const auto* s = v.as_string()) return std::string(*s);
  return invalid_type(v, "a string");
}

json::Result<std::optional<std::string>> optional_text(const json::Value& v) {
  if (v.is_null()) return std::optional<std::string>{};
  auto t = text(v);
  if (!t) return json::fail(std::move(t.error()));
  return std::optional<std::string>(std::move(*t));
}

// The match is exact, including case. The refusal carries the list of known names.
json::Result<MetadataLinkCategory> category_named(std::string_view name) {
  for (std::size_t i = 0; i < kCategories.size(); ++i) {
    if (kCategories[i] == name) return static_cast<MetadataLinkCategory>(i);
  }
  return refused(decode::unknown_variant(name, kCategories));
}

// One field of a link from its value: 0 url, 1 category, 2 label.
json::Result<void> read_field(std::size_t i, const json::Value& v, MetadataLink& out) {
  // Callers pass an index below 3, and the last branch takes whatever is neither 0 nor 1 as the
  // label.
  if (i == 0) {
    auto t = text(v);
    if (!t) return json::fail(std::move(t.error()));
    out.url = std::move(*t);
  } else if (i == 1) {
    auto c = metadata_link_category_from_json(v);
    if (!c) return json::fail(std::move(c.error()));
    out.category = *c;
  } else {
    auto t = optional_text(v);
    if (!t) return json::fail(std::move(t.error()));
    out.label = std::move(*t);
  }
  return {};
}

// As an object, a link may have its keys in any order. As a list, position decides: ["u", "c",
// null] gives url "u", the category named "c" and no label.
json::Result<MetadataLink> read_link(const json::Value& v) {
  static constexpr std::array<std::string_view, 3> keys = {"url", "category", "label"};
  MetadataLink out;
  if (const json::Object* object = v.as_object()) {
    std::bitset<3> seen;
    for (const auto& [key, value] : *object) {
      std::size_t i = 0;
      while (i < keys.size() && keys[i] != key) ++i;
      // Unknown keys are skipped without their values being looked at.
      if (i == keys.size()) continue;
      // The check comes before the value is read, so a repeated key is reported as a duplicate
      // even if its second value is also bad.
      if (seen[i]) return refused(decode::duplicate_field(keys[i]));
      seen[i] = true;
      if (auto r = read_field(i, value, out); !r) return json::fail(std::move(r.error()));
    }
    // Only these two are required. A missing `label` stays unset, as does a null one.
    if (!seen[0]) return refused(decode::missing_field("url"));
    if (!seen[1]) return refused(decode::missing_field("category"));
    return out;
  }
  if (const json::Array* list = v.as_array()) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // The length is tested element by element, so an earlier bad element is reported first: [5]
      // fails on the type of the url, ["u"] on length 1. A list of two fails as well, because the
      // label's place must be filled, if only with null.
      if (i >= list->size()) return refused(decode::invalid_length(list->size(), "struct MetadataLink with 3 elements"));
      if (auto r = read_field(i, (*list)[i], out); !r) return json::fail(std::move(r.error()));
    }
    // Surplus elements are refused only after the first three have been read without error.
    if (list->size() > keys.size()) return refused(decode::invalid_length(list->size(), "fewer elements in array"));
    return out;
  }
  return invalid_type(v, "struct MetadataLink");
}

}  // namespace

// Accepts a bare name, or an object whose single key is the name and whose value is null, such as
// {"c": null}.
json::Result<MetadataLinkCategory> metadata_link_category_from_json(const json::Value& value) {
  if (const auto* name = value.as_string()) return category_named(*name);
  if (const json::Object* object = value.as_object()) {
    // An empty object is refused here too, which makes the begin() below valid to dereference.
    if (object->size() != 1)
      return refused(decode::invalid_value(decode::Found::of(decode::Found::Kind::Map), "map with a single key"));
    const auto& [name, content] = *object->begin();
    // The name is judged before the content, so {"unknown": 1} is reported as an unknown category,
    // not as bad content.
    auto c = category_named(name);
    if (!c) return c;
    if (!content.is_null()) return invalid_type(content, "unit");
    return c;
  }
  return invalid_type(value, "string or map");
}

// All or nothing: the first link that fails ends the read and its error is returned. An empty list
// gives an empty vector.
json::Result<std::vector<MetadataLink>> metadata_links_from_json(const json::Value& value) {
  const json::Array* list = value.as_array();
  if (list == nullptr) return invalid_type(value, "a sequence");
  std::vector<MetadataLink> out;
  out.reserve(list->size());
  for (const json::Value& item : *list) {
    auto link = read_link(item);
    if (!link) return json::fail(std::move(link.error()));
    out.push_back(std::move(*link));
  }
  return out;
}

json::Value metadata_link_to_json(const MetadataLink& link) {
  json::Object out;
  out.reserve(3);
  out.insert_or_assign("url", json::Value(link.url));
  out.insert_or_assign("category", json::Value(kCategories[static_cast<std::size_t>(link.category)]));
  // An unset label is written as null, so all three keys are present and read_link turns the null
  // back into an unset label.
  out.insert_or_assign("label", link.label ? json::Value(*link.label) : json::Value());
  return json::Value(std::move(out));
}

}  // namespace kvt::yaml_schemas
