// SemanticRegistry, SemanticModel, FieldDef and Role: read-only views of a nested registry.
#include "json/exception.hpp"
#include "semantic_registry/python.hpp"

namespace kvt::py {

namespace {

Result<Ref> from_json(const Args& args) {
  auto text = extract_str_view(args[0]);
  if (!text) return fail(argument_error(args.name(0), std::move(text.error())));
  auto view = sr::semantic_registry_view_from_json(*text, json::Utf8::trusted);
  if (!view) return fail(json::value_error_from_json_error(view.error()));
  return wrap<sr::SemanticRegistryView>(std::move(*view));
}

}  // namespace

ClassDef& Binding<sr::SemanticRegistryView>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::SemanticRegistryView>("SemanticRegistry");
    d.doc =
        "The canonical NESTED registry: models (each owning its fields) + top-level\n"
        "joins. The cross-API contract shape, as a read-only Python view.";
    d.properties = {
        readonly_member_property<&sr::SemanticRegistryView::models>("models", ""),
        readonly_member_property<&sr::SemanticRegistryView::joins>("joins", ""),
    };
    d.methods = {static_method<sr::SemanticRegistryView, "from_json", "(json)", &from_json>(
        d, "Parse a NESTED-shape JSON string into a read-only registry view.")};
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::SemanticModelView>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::SemanticModelView>("SemanticModel");
    d.doc = "A model and its annotated fields.";
    d.properties = {
        readonly_member_property<&sr::SemanticModelView::name>("name", ""),
        readonly_member_property<&sr::SemanticModelView::primary_key>("primary_key", ""),
        readonly_member_property<&sr::SemanticModelView::description>("description", ""),
        readonly_member_property<&sr::SemanticModelView::data_product>("data_product", ""),
        readonly_member_property<&sr::SemanticModelView::table>("table", ""),
        readonly_member_property<&sr::SemanticModelView::fields>("fields", ""),
        readonly_member_property<&sr::SemanticModelView::is_view>(
            "is_view",
            "True when this model is a CONSUME-TIME semantic view over a base model\n"
            "(the `__kvt_semantic_view__` tag), not a produced/promised table."),
        readonly_member_property<&sr::SemanticModelView::over>(
            "over",
            "The base model name this view is defined `over:`. Empty when\n"
            "`is_view` is false."),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::FieldDefView>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::FieldDefView>("FieldDef");
    d.doc = "A field (column) and the role(s) it plays — the nested authoring unit.";
    d.properties = {
        readonly_member_property<&sr::FieldDefView::column>("column", ""),
        readonly_member_property<&sr::FieldDefView::data_type>("data_type", ""),
        readonly_member_property<&sr::FieldDefView::roles>("roles", ""),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<sr::RoleView>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<sr::RoleView>("Role");
    d.doc =
        "A single semantic role on a field, flattened to a `kind`-discriminated struct\n"
        "(the tagged `Role` union itself cannot be handed to Python as a nested getter). `kind` is\n"
        "one of `dimension` / `metric` / `join` / `primary_key`; the fields relevant to that\n"
        "kind are populated, the rest are `None` / defaults.";
    d.properties = {
        readonly_member_property<&sr::RoleView::kind>("kind", ""),
        readonly_member_property<&sr::RoleView::name>("name", ""),
        readonly_member_property<&sr::RoleView::description>("description", ""),
        readonly_member_property<&sr::RoleView::pii>("pii", ""),
        readonly_member_property<&sr::RoleView::label_column>("label_column", ""),
        readonly_member_property<&sr::RoleView::data_type>("data_type", ""),
        readonly_member_property<&sr::RoleView::agg>("agg", ""),
        readonly_member_property<&sr::RoleView::is_boolean>("is_boolean", ""),
        readonly_member_property<&sr::RoleView::extra_dimensions>("extra_dimensions", ""),
        readonly_member_property<&sr::RoleView::to_model>("to_model", ""),
        readonly_member_property<&sr::RoleView::to_column>("to_column", ""),
        readonly_member_property<&sr::RoleView::cardinality>("cardinality", ""),
        readonly_member_property<&sr::RoleView::to_data_product>(
            "to_data_product",
            "Owning data product of `to_model` for a CROSS-DP join role; `None` for an\n"
            "intra-DP join. Mirrors `Role::Join.to_data_product`."),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
