#pragma once
// The JSON forms of the registry records, declared as tables. Member order is each record's
// declared order: the key order written and the order of the positional form. The records skip
// unknown keys, as the registry's other readers do, so that newer producers' additions do not break
// a reader.
#include "json/json.hpp"
#include "semantic_registry/flat.hpp"
#include "semantic_registry/types.hpp"

namespace kvt::records {

namespace sr = semantic_registry;

template <>
struct EnumOf<sr::Aggregation> {
  static constexpr std::string_view name = "Aggregation";
  static constexpr std::array<std::string_view, 7> tokens{"count", "count_distinct", "sum", "avg",
                                                         "min",   "max",            "expression"};
};

template <>
struct EnumOf<sr::Cardinality> {
  static constexpr std::string_view name = "Cardinality";
  static constexpr std::array<std::string_view, 4> tokens{"one_to_one", "one_to_many", "many_to_one", "many_to_many"};
};

template <>
struct RecordOf<sr::ColumnRef> {
  static constexpr std::string_view name = "ColumnRef";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::ColumnRef::model>("model"),
      field<&sr::ColumnRef::column>("column"),
  };
};

template <>
struct RecordOf<sr::Join> {
  static constexpr std::string_view name = "Join";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::Join::left>("left"),
      field<&sr::Join::right>("right"),
      field<&sr::Join::on>("on"),
      field<&sr::Join::cardinality>("cardinality").defaulted(),
      field<&sr::Join::to_data_product>("to_data_product").defaulted().skip_if_absent(),
  };
};

template <>
struct RecordOf<sr::DimensionRole> {
  static constexpr std::string_view expecting = "struct variant Role::Dimension";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::DimensionRole::name>("name").defaulted().always_written(),
      field<&sr::DimensionRole::description>("description").defaulted(),
      field<&sr::DimensionRole::pii>("pii").defaulted(),
      field<&sr::DimensionRole::label_column>("label_column").defaulted().always_written(),
      field<&sr::DimensionRole::data_type>("type").defaulted().always_written(),
  };
};

template <>
struct RecordOf<sr::MetricRole> {
  static constexpr std::string_view expecting = "struct variant Role::Metric";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::MetricRole::name>("name").defaulted().always_written(),
      field<&sr::MetricRole::agg>("agg"),
      field<&sr::MetricRole::description>("description").defaulted(),
      field<&sr::MetricRole::boolean>("boolean").defaulted(),
      field<&sr::MetricRole::extra_dimensions>("extra_dimensions").defaulted(),
      field<&sr::MetricRole::of>("of").defaulted().always_written(),
      field<&sr::MetricRole::column>("column").defaulted().always_written(),
  };
};

template <>
struct RecordOf<sr::JoinRole> {
  static constexpr std::string_view expecting = "struct variant Role::Join";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::JoinRole::to_model>("to_model"),
      field<&sr::JoinRole::to_column>("to_column").defaulted().always_written(),
      field<&sr::JoinRole::cardinality>("cardinality").defaulted(),
      field<&sr::JoinRole::to_data_product>("to_data_product").defaulted().always_written(),
  };
};

template <>
struct UnionOf<sr::Role> {
  static constexpr std::string_view name = "Role";
  static constexpr Tagging tagging = Tagging::internal;
  static constexpr std::string_view tag = "kind";
  // A registry describes a null inside a role as a "unit value", unlike the rest of its JSON.
  static constexpr bool null_is_unit_value = true;
  static constexpr auto variants = std::tuple{
      struct_variant<0>("dimension"),
      struct_variant<1>("metric"),
      struct_variant<2>("join"),
      variant<3>("primary_key").alias("grain"),
  };
};

template <>
struct RecordOf<sr::FieldDef> {
  static constexpr std::string_view name = "FieldDef";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::FieldDef::column>("column"),
      field<&sr::FieldDef::data_type>("type").defaulted().always_written(),
      field<&sr::FieldDef::roles>("roles").defaulted(),
  };
};

template <>
struct RecordOf<sr::SemanticModel> {
  static constexpr std::string_view name = "SemanticModel";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::SemanticModel::name>("name"),
      field<&sr::SemanticModel::primary_key>("primary_key").defaulted().alias("grain"),
      field<&sr::SemanticModel::description>("description").defaulted(),
      field<&sr::SemanticModel::data_product>("data_product").defaulted(),
      field<&sr::SemanticModel::table>("table").defaulted(),
      field<&sr::SemanticModel::fields>("fields").defaulted(),
      field<&sr::SemanticModel::is_view>("is_view").defaulted(),
      field<&sr::SemanticModel::over>("over").defaulted(),
  };
};

template <>
struct RecordOf<sr::SemanticRegistry> {
  static constexpr std::string_view name = "SemanticRegistry";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::SemanticRegistry::models>("models").defaulted(),
      field<&sr::SemanticRegistry::joins>("joins").defaulted(),
  };
};

// The flat records are only written.

template <>
struct RecordOf<sr::FlatModel> {
  static constexpr std::string_view name = "FlatModel";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::FlatModel::name>("name"),
      field<&sr::FlatModel::primary_key>("primary_key"),
      field<&sr::FlatModel::description>("description"),
      field<&sr::FlatModel::data_product>("data_product"),
      field<&sr::FlatModel::table>("table"),
      field<&sr::FlatModel::is_view>("is_view"),
      field<&sr::FlatModel::over>("over").defaulted().skip_if_empty(),
  };
};

template <>
struct RecordOf<sr::FlatDimension> {
  static constexpr std::string_view name = "FlatDimension";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::FlatDimension::name>("name"),
      field<&sr::FlatDimension::model>("model"),
      field<&sr::FlatDimension::column>("column"),
      field<&sr::FlatDimension::data_type>("type"),
      field<&sr::FlatDimension::description>("description"),
      field<&sr::FlatDimension::pii>("pii"),
      field<&sr::FlatDimension::label_column>("label_column").optional().always_written(),
  };
};

template <>
struct RecordOf<sr::FlatMetric> {
  static constexpr std::string_view name = "FlatMetric";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::FlatMetric::name>("name"),
      field<&sr::FlatMetric::model>("model"),
      field<&sr::FlatMetric::agg>("agg"),
      field<&sr::FlatMetric::column>("column"),
      field<&sr::FlatMetric::description>("description"),
      field<&sr::FlatMetric::is_boolean>("boolean"),
      field<&sr::FlatMetric::extra_dimensions>("extra_dimensions"),
      field<&sr::FlatMetric::authoring_view>("view").defaulted().skip_if_empty(),
  };
};

template <>
struct RecordOf<sr::FlatRegistry> {
  static constexpr std::string_view name = "FlatRegistry";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&sr::FlatRegistry::models>("models"),
      field<&sr::FlatRegistry::dimensions>("dimensions"),
      field<&sr::FlatRegistry::metrics>("metrics"),
      field<&sr::FlatRegistry::joins>("joins"),
  };
};

}  // namespace kvt::records
