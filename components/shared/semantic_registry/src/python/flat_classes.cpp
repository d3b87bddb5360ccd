// Join and the flat classes: each object holds one record; every property read builds new values.
#include "result/try.hpp"
#include "semantic_registry/python.hpp"

namespace kvt::py {

namespace {

Result<Ref> join_on(const sr::Join& join) {
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(join.on.size())));
  if (!list) return fail_fetched();
  for (std::size_t i = 0; i < join.on.size(); ++i) {
    KVT_TRY_ASSIGN(left, make_str(join.on[i].first));
    KVT_TRY_ASSIGN(right, make_str(join.on[i].second));
    PyObject* pair = PyTuple_Pack(2, left.get(), right.get());
    if (pair == nullptr) return fail_fetched();
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), pair);
  }
  return list;
}

}  // namespace

ClassDef& Binding<sr::Join>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::Join>("Join");
    d.doc =
        "A documented join between two models. Joins span two models, so they live at\n"
        "the registry top level rather than under a single model — matching both the\n"
        "flat wire shape and the cross-DP planning surfaces that iterate joins.";
    d.properties = {
        readonly_member_property<&sr::Join::left>("left", ""),
        readonly_member_property<&sr::Join::right>("right", ""),
        PyGetSetDef{"on", &getter<sr::Join, &join_on>, nullptr,
                    "`on: [[left_col, right_col], ...]`. A list of `(str, str)` pairs round-trips\n"
                    "a JSON 2-element array per pair, matching the Python list-of-2-lists.",
                    const_cast<char*>("on")},
        readonly_member_property<&sr::Join::cardinality>("cardinality", ""),
        readonly_member_property<&sr::Join::to_data_product>(
            "to_data_product",
            "The data product owning `right`, when `right` lives in ANOTHER data\n"
            "product (a cross-DP join). `None` for an intra-DP join. Folded from the\n"
            "`Role::Join.to_data_product` marker at compile time and carried verbatim\n"
            "onto the flat wire, so a harvest-side consumer (the query system DP's\n"
            "cross-DP merge) can tell a cross-DP edge from a local one and admit a\n"
            "join whose `right` is not a locally-declared model. The key is left out of the "
            "flat JSON when `None`, which keeps the wire byte-identical for existing single-DP "
            "registries."),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::FlatModel>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::FlatModel>("FlatModel");
    d.doc = "A physical table / semantic-model entity (flat). Mirrors `registry::Model`.";
    d.properties = {
        readonly_member_property<&sr::FlatModel::name>("name", ""),
        readonly_member_property<&sr::FlatModel::primary_key>("primary_key", ""),
        readonly_member_property<&sr::FlatModel::description>("description", ""),
        readonly_member_property<&sr::FlatModel::data_product>("data_product", ""),
        readonly_member_property<&sr::FlatModel::table>("table", ""),
        readonly_member_property<&sr::FlatModel::is_view>(
            "is_view",
            "True when this model is a CONSUME-TIME semantic view over a base model\n"
            "(the `__kvt_semantic_view__` tag), not a produced/promised table.\n"
            "Mirrors `types::SemanticModel.is_view` — MUST serialize byte-identically\n"
            "with the Python emitter's flat model dict (default `false`)."),
        readonly_member_property<&sr::FlatModel::over>(
            "over",
            "The base model name this view is defined `over:`. Empty when `is_view`\n"
            "is false. Mirrors `types::SemanticModel.over`."),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::FlatDimension>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::FlatDimension>("FlatDimension");
    d.doc = "A slicing / filtering axis (flat). Mirrors `registry::Dimension`.";
    d.properties = {
        readonly_member_property<&sr::FlatDimension::name>("name", ""),
        readonly_member_property<&sr::FlatDimension::model>("model", ""),
        readonly_member_property<&sr::FlatDimension::column>("column", ""),
        readonly_member_property<&sr::FlatDimension::data_type>(
            "data_type", "`type` is a reserved word; the field `data_type` is written under the wire key `type`."),
        readonly_member_property<&sr::FlatDimension::description>("description", ""),
        readonly_member_property<&sr::FlatDimension::pii>("pii", ""),
        readonly_member_property<&sr::FlatDimension::label_column>(
            "label_column", "Optional display-label column (registry Dimension.label_column)."),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::FlatMetric>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::FlatMetric>("FlatMetric");
    d.doc = "A named, aggregated measure (flat). Mirrors `registry::Metric`.";
    d.properties = {
        readonly_member_property<&sr::FlatMetric::name>("name", ""),
        readonly_member_property<&sr::FlatMetric::model>("model", ""),
        readonly_member_property<&sr::FlatMetric::agg>("agg", ""),
        readonly_member_property<&sr::FlatMetric::column>("column", ""),
        readonly_member_property<&sr::FlatMetric::description>("description", ""),
        readonly_member_property<&sr::FlatMetric::is_boolean>("is_boolean", ""),
        readonly_member_property<&sr::FlatMetric::extra_dimensions>(
            "extra_dimensions", "`extra_dimensions` — explicit reachable-dim override; `[]` when auto-derived."),
        readonly_member_property<&sr::FlatMetric::authoring_view>(
            "authoring_view",
            "`authoring_view` — the semantic_view a metric was DECLARED on, when that\n"
            "view differs from the physical `model`. A view metric that aggregates a\n"
            "base column via `of=base.field(...)` is stored with `model=<base>` (its\n"
            "physical home) but authored on the view; this keeps the view owning the\n"
            "metric for discovery. Empty (and omitted from the wire) when the physical\n"
            "`model` already equals the authoring model. Mirrors Python\n"
            "`registry::Metric.authoring_view` (wire key `view`)."),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::FlatRegistry>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::FlatRegistry>("FlatRegistry");
    d.doc =
        "Strongly-typed mirror of the Python `CompiledRegistry` payload — the flat\n"
        "wire shape (`{models, dimensions, metrics, joins}`, each list global with a\n"
        "`model:` back-reference on every dimension/metric).\n"
        "\n"
        "Derive it from the canonical nested registry with `from_nested`.";
    d.properties = {
        readonly_member_property<&sr::FlatRegistry::models>("models", ""),
        readonly_member_property<&sr::FlatRegistry::dimensions>("dimensions", ""),
        readonly_member_property<&sr::FlatRegistry::metrics>("metrics", ""),
        readonly_member_property<&sr::FlatRegistry::joins>("joins", ""),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
