// Join and the flat classes: each object holds one record; every property read builds new values.
#include "semantic_registry/python.hpp"
#include "semantic_registry/json_forms.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::records {

namespace sr = semantic_registry;

// The one record here that serves both the nested and the flat shape, so a change to these
// properties shows on the joins of either.
template <>
struct PyClassOf<sr::Join> {
  static constexpr std::string_view name = "Join";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc =
      "A documented join between two models. Joins span two models, so they live at\n"
      "the registry top level rather than under a single model — matching both the\n"
      "flat wire shape and the cross-DP planning surfaces that iterate joins.";
  // `on` pairs a left column with a right one: ("user_id", "id") matches `left`.user_id with
  // `right`.id. It is declared with `computed`, while the other members are plain read-only
  // properties.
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

// `primary_key` is a single text even for a composite key: when the nested model names none,
// flattening joins the columns of its primary-key roles with commas in field order, so roles on
// "a" and "b" give "a,b".
template <>
struct PyClassOf<sr::FlatModel> {
  static constexpr std::string_view name = "FlatModel";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc =
      "A physical table / semantic-model entity (flat). Mirrors `registry::Model`.";
};

// By the time a record gets here the fallbacks are resolved: a missing name has become the field's
// column, and a missing data type the field's own or, failing that, "string".
template <>
struct PyClassOf<sr::FlatDimension> {
  static constexpr std::string_view name = "FlatDimension";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc =
      "A slicing / filtering axis (flat). Mirrors `registry::Dimension`.";
};

// `model` is the model whose column is aggregated, not always the one declaring the metric. A
// metric on view "v" with `of` set to orders.amount has model "orders", column "amount" and
// authoring_view "v"; authoring_view is assigned only when the two models differ.
template <>
struct PyClassOf<sr::FlatMetric> {
  static constexpr std::string_view name = "FlatMetric";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc =
      "A named, aggregated measure (flat). Mirrors `registry::Metric`.";
};

// The order of the lists follows the nested registry: models as declared, dimensions and metrics
// by model, then field, then role.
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
};

}  // namespace kvt::records

namespace kvt::python_binding {

// Explicit instantiations, which compile the members of Declared in this source file. They stay
// below the PyClassOf specializations because a specialization must be declared before anything
// instantiates it.
template struct Declared<sr::Join>;
template struct Declared<sr::FlatModel>;
template struct Declared<sr::FlatDimension>;
template struct Declared<sr::FlatMetric>;
template struct Declared<sr::FlatRegistry>;

}  // namespace kvt::python_binding
