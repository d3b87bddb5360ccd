#pragma once
// OpaqueConfig: the free-form configuration a manifest hands to a service or driver and the schema
// never interprets. An insertion-ordered map from text keys to JSON-like values (null, boolean,
// 64-bit integer, finite float, text, list, map). Written in place as a plain YAML mapping.
#include "result/try.hpp"
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "python_binding/class.hpp"
#include "records/ordered_map.hpp"
#include "records/schema.hpp"

namespace kvt::yaml_schemas {

struct ConfigValue;
using ConfigMap = records::OrderedMap<ConfigValue>;
using ConfigList = std::vector<ConfigValue>;

struct ConfigValue {
  // Integers are kept unsigned when 0 or more (so YAML may give up to 2^64-1) and signed below 0.
  // Floats come only from YAML, never from Python values.
  std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, ConfigList, ConfigMap> value;
  friend bool operator==(const ConfigValue&, const ConfigValue&) = default;
};

struct OpaqueConfig {
  ConfigMap map;
  [[nodiscard]] bool empty() const { return map.empty(); }
  friend bool operator==(const OpaqueConfig&, const OpaqueConfig&) = default;
};

// One Python object as a configuration value, by the first of these that accepts it: None, str,
// bool, an integer through PyLong_AsLong, a sequence other than str (items collected first), a
// dict (keys, which must be str, collected before any value is converted); anything else raises
// Exception "Unsupported type {type} for OpaqueConfig". Values nested deeper than 128 levels raise
// RecursionError instead of exhausting the stack.
py::Result<ConfigValue> opaque_config_value_from_py(PyObject* obj);

// A new Python OpaqueConfig holding `map`.
py::Result<py::Ref> wrap_opaque_config(ConfigMap map);
// A copy of the map of an OpaqueConfig object; any other object: "'{type}' object cannot be
// converted to 'OpaqueConfig'" (the caller adds its argument prefix).
py::Result<ConfigMap> extract_opaque_config(PyObject* obj);

}  // namespace kvt::yaml_schemas

namespace kvt::records {

// Read from YAML as the node's own kind: a plain scalar by the core schema (a non-finite float is
// null), quoted text as text, sequences as lists, mappings as maps with text keys (a repeated key
// keeps its first place and takes the last value).
template <>
struct Schema<yaml_schemas::ConfigValue> {
  static yaml::Result<yaml_schemas::ConfigValue> read(yaml::Cursor& c);
  static yaml::Result<yaml_schemas::ConfigValue> read_buffered(const yaml::Content& c);
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::ConfigValue& v) {
    return std::visit(
        [&](const auto& x) -> bool {
          using X = std::remove_cvref_t<decltype(x)>;
          if constexpr (std::is_same_v<X, std::monostate>) {
            return s.null();
          } else if constexpr (std::is_same_v<X, bool>) {
            return s.boolean(x);
          } else if constexpr (std::is_same_v<X, std::uint64_t>) {
            return s.u64(x);
          } else if constexpr (std::is_same_v<X, std::int64_t>) {
            return s.i64(x);
          } else if constexpr (std::is_same_v<X, double>) {
            return s.f64(x);
          } else if constexpr (std::is_same_v<X, std::string>) {
            return s.str(x);
          } else if constexpr (std::is_same_v<X, yaml_schemas::ConfigList>) {
            if (!s.begin_seq(x.size())) return false;
            for (const auto& item : x) {
              if (!write(s, item)) return false;
            }
            return s.end_seq();
          } else {
            if (!s.begin_map(x.size())) return false;
            for (const auto& [k, item] : x) {
              if (!s.key(k) || !write(s, item)) return false;
            }
            return s.end_map();
          }
        },
        v.value);
  }
};

// The map itself, in place under its owner's key.
template <>
struct Schema<yaml_schemas::OpaqueConfig> {
  static yaml::Result<yaml_schemas::OpaqueConfig> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(m, Schema<yaml_schemas::ConfigMap>::read(c));
    return yaml_schemas::OpaqueConfig{std::move(m)};
  }
  static yaml::Result<yaml_schemas::OpaqueConfig> read_buffered(const yaml::Content& c) {
    KVT_TRY_ASSIGN(m, Schema<yaml_schemas::ConfigMap>::read_buffered(c));
    return yaml_schemas::OpaqueConfig{std::move(m)};
  }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::OpaqueConfig& v) {
    return Schema<yaml_schemas::ConfigMap>::write(s, v.map);
  }
};

}  // namespace kvt::records

template <>
struct kvt::py::Binding<kvt::yaml_schemas::OpaqueConfig> {
  static ClassDef& def();
};
