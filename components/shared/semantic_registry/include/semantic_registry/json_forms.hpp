/*
 * Ties each registry type to its JSON shape through compile-time specializations of EnumOf,
 * RecordOf and UnionOf, so reading and writing follow one table instead of separate hand-written
 * code. The tables build up from the inside: enumerations and column references, then joins and
 * roles, then fields, models and the whole nested registry, and last the flat records. Nested text
 * is read through the first group, flattened by FlatRegistry::from_nested, and written through the
 * flat group; both groups share the Join and enumeration tables. The tables hold no runtime state,
 * but a source that reads or writes these types must include them before the first use, as C++
 * requires of explicit specializations.
 */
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

// The table names no enumerators, so a token is tied to its value by position alone: "count" is
// entry 0 and "expression" entry 6. Reordering the enumeration or this list without the other
// would change the meaning of registry texts without a compile error.
template <>
struct EnumOf<sr::Aggregation> {
  static constexpr std::string_view name = "Aggregation";
  static constexpr std::array<std::string_view, 7> tokens{"count", "count_distinct", "sum", "avg",
                                                         "min",   "max",            "expression"};
};

template <>
struct EnumOf<sr::Cardinality> {
  static constexpr std::string_view name = "Cardinality";
  // The size is written out, so a fifth token would not compile, but a dropped one would: the
  // array would then end in an empty token. Change the count together with the enumeration.
  static constexpr std::array<std::string_view, 4> tokens{"one_to_one", "one_to_many", "many_to_one", "many_to_many"};
};

template <>
struct RecordOf<sr::ColumnRef> {
  static constexpr std::string_view name = "ColumnRef";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // Neither key is defaulted, so a reference needs both. In the positional form the model comes
  // first, as in ["orders","id"].
  static constexpr auto fields = std::tuple{
      field<&sr::ColumnRef::model>("model"),
      field<&sr::ColumnRef::column>("column"),
  };
};

// The same record serves the nested and the flat registry, whose joins are both lists of Join. A
// change to a key or its order here therefore changes both texts.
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
  // All five keys may be missing, so {"kind":"dimension"} alone is a complete role. A missing name
  // stays missing here, because the fallback for it belongs to the flattening and not to the
  // reader.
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
  // Only "agg" is required: {"kind":"metric","agg":"sum"} reads, while {"kind":"metric"} is
  // refused.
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
  // Only the target model is required; a role that leaves out its column, cardinality or data
  // product still reads.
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
  // Internal tagging puts the tag among the variant's own keys instead of wrapping them, as in
  // {"kind":"join","to_model":"users"}.
  static constexpr Tagging tagging = Tagging::internal;
  static constexpr std::string_view tag = "kind";
  // A registry describes a null inside a role as a "unit value", unlike the rest of its JSON.
  static constexpr bool null_is_unit_value = true;
  // The numbers select the alternatives of sr::Role, so they must move with them if that type is
  // reordered. The first three carry a record of their own, while "primary_key" is a bare kind
  // with no fields, and "grain" is accepted as another spelling of it.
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
  // Roles form a list, so one column can be, for example, both a primary key and a dimension.
  // {"column":"id"} reads as a field with no roles.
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
  // Only the name is required. The key may be left out because the flattening can build one from
  // the columns with a primary-key role, joined with ",".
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
  // Both lists are defaulted, so {} reads as an empty registry.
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
  // "is_view" is written even when false, while "over" disappears when empty: a plain model ends
  // in "is_view":false}, a view on orders in "is_view":true,"over":"orders"}.
  static constexpr auto fields = std::tuple{
      field<&sr::FlatModel::name>("name").read_only().documented(""),
      field<&sr::FlatModel::primary_key>("primary_key").read_only().documented(""),
      field<&sr::FlatModel::description>("description").read_only().documented(""),
      field<&sr::FlatModel::data_product>("data_product").read_only().documented(""),
      field<&sr::FlatModel::table>("table").read_only().documented(""),
      field<&sr::FlatModel::is_view>("is_view").read_only().documented("True when this model is a CONSUME-TIME semantic view over a base model\n"
            "(the `__kvt_semantic_view__` tag), not a produced/promised table.\n"
            "Mirrors `types::SemanticModel.is_view` — MUST serialize byte-identically\n"
            "with the Python emitter's flat model dict (default `false`)."),
      field<&sr::FlatModel::over>("over").defaulted().skip_if_empty().read_only().documented("The base model name this view is defined `over:`. Empty when `is_view`\n"
            "is false. Mirrors `types::SemanticModel.over`."),
  };
};

template <>
struct RecordOf<sr::FlatDimension> {
  static constexpr std::string_view name = "FlatDimension";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // A dimension without a label column still ends in "label_column":null, so consumers find the
  // same seven keys in each dimension.
  static constexpr auto fields = std::tuple{
      field<&sr::FlatDimension::name>("name").read_only().documented(""),
      field<&sr::FlatDimension::model>("model").read_only().documented(""),
      field<&sr::FlatDimension::column>("column").read_only().documented(""),
      field<&sr::FlatDimension::data_type>("type").py_name("data_type").read_only().documented("`type` is a reserved word; the field `data_type` is written under the wire key `type`."),
      field<&sr::FlatDimension::description>("description").read_only().documented(""),
      field<&sr::FlatDimension::pii>("pii").read_only().documented(""),
      field<&sr::FlatDimension::label_column>("label_column").optional().always_written().read_only().documented("Optional display-label column (registry Dimension.label_column)."),
  };
};

template <>
struct RecordOf<sr::FlatMetric> {
  static constexpr std::string_view name = "FlatMetric";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // "extra_dimensions" has no skip rule and is written as [] when empty; "view" alone is dropped.
  // The aggregation goes out as its token, so Aggregation::Count becomes "agg":"count".
  static constexpr auto fields = std::tuple{
      field<&sr::FlatMetric::name>("name").read_only().documented(""),
      field<&sr::FlatMetric::model>("model").read_only().documented(""),
      field<&sr::FlatMetric::agg>("agg").read_only().documented(""),
      field<&sr::FlatMetric::column>("column").read_only().documented(""),
      field<&sr::FlatMetric::description>("description").read_only().documented(""),
      field<&sr::FlatMetric::is_boolean>("boolean").py_name("is_boolean").read_only().documented(""),
      field<&sr::FlatMetric::extra_dimensions>("extra_dimensions").read_only().documented("`extra_dimensions` — explicit reachable-dim override; `[]` when auto-derived."),
      field<&sr::FlatMetric::authoring_view>("view").defaulted().skip_if_empty().py_name("authoring_view").read_only().documented("`authoring_view` — the semantic_view a metric was DECLARED on, when that\n"
            "view differs from the physical `model`. A view metric that aggregates a\n"
            "base column via `of=base.field(...)` is stored with `model=<base>` (its\n"
            "physical home) but authored on the view; this keeps the view owning the\n"
            "metric for discovery. Empty (and omitted from the wire) when the physical\n"
            "`model` already equals the authoring model. Mirrors Python\n"
            "`registry::Metric.authoring_view` (wire key `view`)."),
  };
};

template <>
struct RecordOf<sr::FlatRegistry> {
  static constexpr std::string_view name = "FlatRegistry";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // No list is skipped when empty, so an empty registry is written as
  // {"models":[],"dimensions":[],"metrics":[],"joins":[]}.
  static constexpr auto fields = std::tuple{
      field<&sr::FlatRegistry::models>("models").read_only().documented(""),
      field<&sr::FlatRegistry::dimensions>("dimensions").read_only().documented(""),
      field<&sr::FlatRegistry::metrics>("metrics").read_only().documented(""),
      field<&sr::FlatRegistry::joins>("joins").read_only().documented(""),
  };
};

}  // namespace kvt::records
