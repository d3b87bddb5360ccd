#pragma once
// OpaqueConfig: the free-form configuration a manifest hands to a service or driver and the schema
// never interprets. An insertion-ordered JSON object (null, boolean, 64-bit integer, finite float,
// text, array, object values); integers are kept unsigned when 0 or more, floats come only from
// YAML, never from Python values. Written in place as a plain YAML mapping. Its Python class and
// conversions: py_opaque_config.hpp.
#include "result/try.hpp"
#include <string>
#include <utility>
#include <vector>

#include "json/value.hpp"
#include "records/json_value.hpp"

namespace kvt::yaml_schemas {

struct OpaqueConfig {
  json::Object map;
  [[nodiscard]] bool empty() const { return map.empty(); }
  friend bool operator==(const OpaqueConfig&, const OpaqueConfig&) = default;
};

}  // namespace kvt::yaml_schemas

namespace kvt::records {

// The map itself, in place under its owner's key, read and written as a JSON object.
template <>
struct Schema<yaml_schemas::OpaqueConfig> {
  static yaml::Result<yaml_schemas::OpaqueConfig> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(m, Schema<json::Object>::read(c));
    return yaml_schemas::OpaqueConfig{std::move(m)};
  }
  static yaml::Result<yaml_schemas::OpaqueConfig> read_buffered(const yaml::Content& c) {
    KVT_TRY_ASSIGN(m, Schema<json::Object>::read_buffered(c));
    return yaml_schemas::OpaqueConfig{std::move(m)};
  }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::OpaqueConfig& v) {
    return Schema<json::Object>::write(s, v.map);
  }
};

}  // namespace kvt::records
