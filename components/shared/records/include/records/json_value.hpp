#pragma once
// JSON values in YAML documents: free-form content (a service's configuration, say) that a record
// keeps as it stands and never interprets.
//
// A value is read as the node's own kind: a plain scalar by the core schema (a non-finite float
// is null, since no JSON number holds it), quoted text as text, sequences as arrays, mappings as
// objects with text keys (a repeated key keeps its first place and takes the last value). Tagged
// nodes are refused. A value is built whole, every alias in it followed, so its replays are
// counted before any of it is built. Written as plain values through any sink.
#include <utility>
#include <vector>

#include "json/codec.hpp"
#include "json/value.hpp"
#include "json/write_value.hpp"
#include "records/schema.hpp"

namespace kvt::records {

template <>
struct Schema<json::Value> {
  static yaml::Result<json::Value> read(yaml::Cursor& c);
  static yaml::Result<json::Value> read_buffered(const yaml::Content& c);
  template <class Sink>
  static bool write(Sink& s, const json::Value& v) {
    return json::write_value(s, v);
  }
};

template <>
inline constexpr bool kBuildsWhole<json::Value> = true;
template <>
inline constexpr bool kBuildsWhole<json::Object> = true;

// An object where a map is expected ("a map"); an empty plain scalar is an empty object. As the
// flattened member of a record it holds the entries the record did not know.
template <>
struct Schema<json::Object> {
  static yaml::Result<json::Object> read(yaml::Cursor& c);
  static yaml::Result<json::Object> read_buffered(const yaml::Content& c);
  static yaml::Result<json::Object> read_flattened(const std::vector<std::pair<yaml::Content, yaml::Content>>& entries);
  template <class Sink>
  static bool write(Sink& s, const json::Object& v) {
    return json::write_object(s, v);
  }
  template <class Taken>
  static std::size_t count_flattened(const json::Object& v, Taken&& taken) {
    return json::Codec<json::Object>::count_flattened(v, taken);
  }
  template <class Sink, class Taken>
  static bool write_flattened(Sink& s, const json::Object& v, Taken&& taken) {
    return json::Codec<json::Object>::write_flattened(s, v, taken);
  }
};

}  // namespace kvt::records
