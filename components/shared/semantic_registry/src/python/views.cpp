#include "semantic_registry/python.hpp"

namespace kvt::semantic_registry {

namespace {

RoleView role_view(const Role& role) {
  RoleView view;
  if (const auto* d = std::get_if<DimensionRole>(&role)) {
    view.kind = "dimension";
    view.name = d->name;
    view.description = d->description;
    view.pii = d->pii;
    view.label_column = d->label_column;
    view.data_type = d->data_type;
  } else if (const auto* m = std::get_if<MetricRole>(&role)) {
    // `column` and `of` stay out of the view.
    view.kind = "metric";
    view.name = m->name;
    view.description = m->description;
    view.agg = m->agg;
    view.is_boolean = m->boolean;
    view.extra_dimensions = m->extra_dimensions;
  } else if (const auto* j = std::get_if<JoinRole>(&role)) {
    view.kind = "join";
    view.to_model = j->to_model;
    view.to_column = j->to_column;
    view.cardinality = j->cardinality;
    view.to_data_product = j->to_data_product;
  } else {
    view.kind = "primary_key";
  }
  return view;
}

}  // namespace

SemanticRegistryView semantic_registry_into_py(const SemanticRegistry& registry) {
  SemanticRegistryView view;
  view.models.reserve(registry.models.size());
  for (const SemanticModel& model : registry.models) {
    SemanticModelView m{model.name, model.primary_key, model.description, model.data_product, model.table, {},
                        model.is_view, model.over};
    m.fields.reserve(model.fields.size());
    for (const FieldDef& field : model.fields) {
      FieldDefView f{field.column, field.data_type, {}};
      f.roles.reserve(field.roles.size());
      for (const Role& role : field.roles) f.roles.push_back(role_view(role));
      m.fields.push_back(std::move(f));
    }
    view.models.push_back(std::move(m));
  }
  view.joins = registry.joins;
  return view;
}

}  // namespace kvt::semantic_registry
