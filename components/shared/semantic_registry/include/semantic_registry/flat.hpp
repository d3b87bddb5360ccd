#pragma once
// The flat semantic registry: the wire payload of query-side consumers. Four global lists in which
// every dimension and metric carries a back-reference to its model. It is only produced, never
// read: `from_nested` is the one conversion from the nested shape.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "semantic_registry/types.hpp"

namespace kvt::semantic_registry {

struct FlatModel {
  std::string name;
  std::string primary_key;  // the declared key, or the primary-key columns joined with ","
  std::string description;
  std::string data_product;
  std::string table;
  bool is_view = false;
  std::string over;  // written only when not empty
};

struct FlatDimension {
  std::string name;
  std::string model;
  std::string column;
  std::string data_type;  // JSON key "type"
  std::string description;
  bool pii = false;
  std::optional<std::string> label_column;  // written as null when absent
};

struct FlatMetric {
  std::string name;
  std::string model;  // the physical model the metric aggregates
  Aggregation agg = Aggregation::Count;
  std::string column;
  std::string description;
  bool is_boolean = false;  // JSON key "boolean"
  std::vector<std::string> extra_dimensions;
  // The model the metric was declared on, when it differs from `model`; JSON key "view", written
  // only when not empty.
  std::string authoring_view;
};

struct FlatRegistry {
  std::vector<FlatModel> models;
  std::vector<FlatDimension> dimensions;
  std::vector<FlatMetric> metrics;
  std::vector<Join> joins;

  // The flattening: pure and total. The rvalue form moves texts out of the nested registry instead
  // of copying them.
  static FlatRegistry from_nested(const SemanticRegistry& nested);
  static FlatRegistry from_nested(SemanticRegistry&& nested);
};

// Appends the compact flat JSON text: keys in declaration order, "over", "view" and
// "to_data_product" left out when empty or absent, "label_column" written as null when absent.
void write_flat_json(std::string& out, const FlatRegistry& flat);

// Reads a nested registry text, flattens it and writes the flat text; the reader's error, if any.
json::Result<std::string> nested_json_to_flat_json(std::string_view text, json::Utf8 utf8 = json::Utf8::validate);
// Reads a nested registry text and flattens it.
json::Result<FlatRegistry> nested_json_to_flat(std::string_view text, json::Utf8 utf8 = json::Utf8::validate);

}  // namespace kvt::semantic_registry
