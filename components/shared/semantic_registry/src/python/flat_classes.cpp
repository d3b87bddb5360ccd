// Join and the flat classes: each object holds one record; every property read builds new values.
#include "semantic_registry/python.hpp"

#include "records/python_class.hpp"

namespace kvt::records {

namespace sr = semantic_registry;

template <>
struct PyClassOf<sr::Join> {
  static constexpr std::string_view name = "Join";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc =
      "A documented join between two models. Joins span two models, so they live at\n"
      "the registry top level rather than under a single model — matching both the\n"
      "flat wire shape and the cross-DP planning surfaces that iterate joins.";
  static constexpr auto properties = std::tuple{
      property<&sr::Join::left>("left").read_only().documented(""),
      property<&sr::Join::right>("right").read_only().documented(""),
      computed<&sr::Join::on>("on").documented("`on: [[left_col, right_col], ...]`. A list of `(str, str)` pairs round-trips\n"
                    "a JSON 2-element array per pair, matching the Python list-of-2-lists."),
      property<&sr::Join::cardinality>("cardinality").read_only().documented(""),
      property<&sr::Join::to_data_product>("to_data_product").read_only().documented("The data product owning `right`, when `right` lives in ANOTHER data\n"
            "product (a cross-DP join). `None` for an intra-DP join. Folded from the\n"
            "`Role::Join.to_data_product` marker at compile time and carried verbatim\n"
            "onto the flat wire, so a harvest-side consumer (the query system DP's\n"
            "cross-DP merge) can tell a cross-DP edge from a local one and admit a\n"
            "join whose `right` is not a locally-declared model. The key is left out of the "
            "flat JSON when `None`, which keeps the wire byte-identical for existing single-DP "
            "registries."),
  };
};

template <>
struct PyClassOf<sr::FlatModel> {
  static constexpr std::string_view name = "FlatModel";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc =
      "A physical table / semantic-model entity (flat). Mirrors `registry::Model`.";
  static constexpr auto properties = std::tuple{
      property<&sr::FlatModel::name>("name").read_only().documented(""),
      property<&sr::FlatModel::primary_key>("primary_key").read_only().documented(""),
      property<&sr::FlatModel::description>("description").read_only().documented(""),
      property<&sr::FlatModel::data_product>("data_product").read_only().documented(""),
      property<&sr::FlatModel::table>("table").read_only().documented(""),
      property<&sr::FlatModel::is_view>("is_view").read_only().documented("True when this model is a CONSUME-TIME semantic view over a base model\n"
            "(the `__kvt_semantic_view__` tag), not a produced/promised table.\n"
            "Mirrors `types::SemanticModel.is_view` — MUST serialize byte-identically\n"
            "with the Python emitter's flat model dict (default `false`)."),
      property<&sr::FlatModel::over>("over").read_only().documented("The base model name this view is defined `over:`. Empty when `is_view`\n"
            "is false. Mirrors `types::SemanticModel.over`."),
  };
};

template <>
struct PyClassOf<sr::FlatDimension> {
  static constexpr std::string_view name = "FlatDimension";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc =
      "A slicing / filtering axis (flat). Mirrors `registry::Dimension`.";
  static constexpr auto properties = std::tuple{
      property<&sr::FlatDimension::name>("name").read_only().documented(""),
      property<&sr::FlatDimension::model>("model").read_only().documented(""),
      property<&sr::FlatDimension::column>("column").read_only().documented(""),
      property<&sr::FlatDimension::data_type>("data_type").read_only().documented("`type` is a reserved word; the field `data_type` is written under the wire key `type`."),
      property<&sr::FlatDimension::description>("description").read_only().documented(""),
      property<&sr::FlatDimension::pii>("pii").read_only().documented(""),
      property<&sr::FlatDimension::label_column>("label_column").read_only().documented("Optional display-label column (registry Dimension.label_column)."),
  };
};

template <>
struct PyClassOf<sr::FlatMetric> {
  static constexpr std::string_view name = "FlatMetric";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc =
      "A named, aggregated measure (flat). Mirrors `registry::Metric`.";
  static constexpr auto properties = std::tuple{
      property<&sr::FlatMetric::name>("name").read_only().documented(""),
      property<&sr::FlatMetric::model>("model").read_only().documented(""),
      property<&sr::FlatMetric::agg>("agg").read_only().documented(""),
      property<&sr::FlatMetric::column>("column").read_only().documented(""),
      property<&sr::FlatMetric::description>("description").read_only().documented(""),
      property<&sr::FlatMetric::is_boolean>("is_boolean").read_only().documented(""),
      property<&sr::FlatMetric::extra_dimensions>("extra_dimensions").read_only().documented("`extra_dimensions` — explicit reachable-dim override; `[]` when auto-derived."),
      property<&sr::FlatMetric::authoring_view>("authoring_view").read_only().documented("`authoring_view` — the semantic_view a metric was DECLARED on, when that\n"
            "view differs from the physical `model`. A view metric that aggregates a\n"
            "base column via `of=base.field(...)` is stored with `model=<base>` (its\n"
            "physical home) but authored on the view; this keeps the view owning the\n"
            "metric for discovery. Empty (and omitted from the wire) when the physical\n"
            "`model` already equals the authoring model. Mirrors Python\n"
            "`registry::Metric.authoring_view` (wire key `view`)."),
  };
};

template <>
struct PyClassOf<sr::FlatRegistry> {
  static constexpr std::string_view name = "FlatRegistry";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc =
      "Strongly-typed mirror of the Python `CompiledRegistry` payload — the flat\n"
      "wire shape (`{models, dimensions, metrics, joins}`, each list global with a\n"
      "`model:` back-reference on every dimension/metric).\n"
      "\n"
      "Derive it from the canonical nested registry with `from_nested`.";
  static constexpr auto properties = std::tuple{
      property<&sr::FlatRegistry::models>("models").read_only().documented(""),
      property<&sr::FlatRegistry::dimensions>("dimensions").read_only().documented(""),
      property<&sr::FlatRegistry::metrics>("metrics").read_only().documented(""),
      property<&sr::FlatRegistry::joins>("joins").read_only().documented(""),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

ClassDef& Binding<sr::Join>::def() { return records::PyClass<sr::Join>::def(); }
ClassDef& Binding<sr::FlatModel>::def() { return records::PyClass<sr::FlatModel>::def(); }
ClassDef& Binding<sr::FlatDimension>::def() { return records::PyClass<sr::FlatDimension>::def(); }
ClassDef& Binding<sr::FlatMetric>::def() { return records::PyClass<sr::FlatMetric>::def(); }
ClassDef& Binding<sr::FlatRegistry>::def() { return records::PyClass<sr::FlatRegistry>::def(); }

}  // namespace kvt::python_binding
