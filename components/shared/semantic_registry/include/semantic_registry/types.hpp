#pragma once
// The nested semantic registry: the authoring shape of a data product's semantic layer. A
// registry owns its models, a model owns its annotated fields, a field carries the roles it plays;
// joins span two models and so live at the registry's top level.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/error.hpp"
#include "json/text_reader.hpp"

namespace kvt::semantic_registry {

// How a metric aggregates its column. Values are the integers Python sees.
enum class Aggregation : std::uint8_t { Count, CountDistinct, Sum, Avg, Min, Max, Expression };

// The cardinality of a join.
enum class Cardinality : std::uint8_t { OneToOne, OneToMany, ManyToOne, ManyToMany };

// The wire texts: "count_distinct", "many_to_one", ...
std::string_view wire_text(Aggregation agg);
std::string_view wire_text(Cardinality cardinality);

// A column of a named model.
struct ColumnRef {
  std::string model;
  std::string column;
};

// A documented join between two models; the same record in the nested and the flat shape.
struct Join {
  std::string left;
  std::string right;
  std::vector<std::pair<std::string, std::string>> on;  // (left column, right column)
  Cardinality cardinality = Cardinality::ManyToOne;
  // The data product owning `right` when it lives in another one (a cross-data-product join).
  std::optional<std::string> to_data_product;
};

// A slicing or filtering axis.
struct DimensionRole {
  std::optional<std::string> name;  // the field's column when absent
  std::string description;
  bool pii = false;
  std::optional<std::string> label_column;
  std::optional<std::string> data_type;  // overrides the field's
};

// A named, aggregated measure.
struct MetricRole {
  std::optional<std::string> name;  // the field's column when absent
  Aggregation agg = Aggregation::Count;
  std::string description;
  bool boolean = false;
  std::vector<std::string> extra_dimensions;  // empty: derived automatically
  std::optional<ColumnRef> of;                // the base-model column a metric declared on a view aggregates
  std::optional<std::string> column;          // the aggregated column when it is not the field's
};

// A join marker on a field; the flat joins come from the registry's joins, not from these.
struct JoinRole {
  std::string to_model;
  std::optional<std::string> to_column;
  Cardinality cardinality = Cardinality::ManyToOne;
  std::optional<std::string> to_data_product;
};

// Marks the field's column as part of the model's primary key.
struct PrimaryKeyRole {};

using Role = std::variant<DimensionRole, MetricRole, JoinRole, PrimaryKeyRole>;

struct FieldDef {
  std::string column;
  std::optional<std::string> data_type;  // JSON key "type"; free text
  std::vector<Role> roles;
};

struct SemanticModel {
  std::string name;
  std::string primary_key;  // empty: derived from primary-key roles when flattening
  std::string description;
  std::string data_product;
  std::string table;
  std::vector<FieldDef> fields;
  bool is_view = false;  // a consume-time semantic view over a base model
  std::string over;      // the base model of a view
};

struct SemanticRegistry {
  std::vector<SemanticModel> models;
  std::vector<Join> joins;

  // Reads one complete JSON text. The reader checks shape only (types, required keys, repeated
  // keys, the closed vocabularies), nothing across records. `utf8` may be `trusted` for text that
  // is known to be valid UTF-8 (a Python str).
  static json::Result<SemanticRegistry> deserialize(std::string_view text, json::Utf8 utf8 = json::Utf8::validate);
};

}  // namespace kvt::semantic_registry
