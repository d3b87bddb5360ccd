#include "semantic_registry/python.hpp"
#include "streamed.hpp"

namespace kvt::semantic_registry {

namespace {

RoleView role_view(Role&& role) {
  RoleView view;
  if (auto* d = std::get_if<DimensionRole>(&role)) {
    view.kind = "dimension";
    view.name = std::move(d->name);
    view.description = std::move(d->description);
    view.pii = d->pii;
    view.label_column = std::move(d->label_column);
    view.data_type = std::move(d->data_type);
  } else if (auto* m = std::get_if<MetricRole>(&role)) {
    // `column` and `of` stay out of the view.
    view.kind = "metric";
    view.name = std::move(m->name);
    view.description = std::move(m->description);
    view.agg = m->agg;
    view.is_boolean = m->boolean;
    view.extra_dimensions = std::move(m->extra_dimensions);
  } else if (auto* j = std::get_if<JoinRole>(&role)) {
    view.kind = "join";
    view.to_model = std::move(j->to_model);
    view.to_column = std::move(j->to_column);
    view.cardinality = j->cardinality;
    view.to_data_product = std::move(j->to_data_product);
  } else {
    view.kind = "primary_key";
  }
  return view;
}

SemanticModelView model_view(SemanticModel&& model) {
  SemanticModelView m{std::move(model.name), std::move(model.primary_key), std::move(model.description),
                      std::move(model.data_product), std::move(model.table), {}, model.is_view,
                      std::move(model.over)};
  m.fields.reserve(model.fields.size());
  for (FieldDef& field : model.fields) {
    FieldDefView f{std::move(field.column), std::move(field.data_type), {}};
    f.roles.reserve(field.roles.size());
    for (Role& role : field.roles) f.roles.push_back(role_view(std::move(role)));
    m.fields.push_back(std::move(f));
  }
  return m;
}

}  // namespace

json::Result<SemanticRegistryView> semantic_registry_view_from_json(std::string_view text, json::Utf8 utf8) {
  SemanticRegistryView view;
  KVT_TRY_ASSIGN(joins, detail::read_models(text, utf8, [&](SemanticModel& model) {
    view.models.push_back(model_view(std::move(model)));
  }));
  view.joins = std::move(joins);
  return view;
}

}  // namespace kvt::semantic_registry
