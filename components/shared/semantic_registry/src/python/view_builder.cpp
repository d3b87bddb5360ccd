/*
 * Turns nested models into views for Python, one model per call. model() walks the fields, role()
 * fills one RoleView per role, and optional_text() records which optional texts were present.
 * Fields, roles and texts are gathered in the builder's shared buffers and become lists through
 * list().
 */
#include "python/view_builder.hpp"

namespace kvt::semantic_registry {

std::string_view RoleView::kind_text() const {
  switch (kind) {
    case RoleKind::Dimension: return "dimension";
    case RoleKind::Metric: return "metric";
    case RoleKind::Join: return "join";
    case RoleKind::PrimaryKey: break;
  }
  // Outside the switch so that every path returns; the switch has no default, which lets compilers
  // warn about an unhandled new kind.
  return "primary_key";
}

namespace detail {

std::optional<SemanticModelView> ViewBuilder::model(const SemanticModel& model) {
  SemanticModelView m{text(model.name), text(model.primary_key), text(model.description),
                      text(model.data_product), text(model.table), {}, text(model.over), model.is_view};
  std::size_t until_check = kFieldsPerInterruptCheck;
  for (const FieldDef& field : model.fields) {
    // Counts down before the work: with 8192 fields per check, the first question comes at the
    // 8192nd field, and a shorter model is never interrupted here.
    if (--until_check == 0) [[unlikely]] {
      if (interrupt::stop_requested(interrupt_)) return std::nullopt;
      until_check = kFieldsPerInterruptCheck;
    }
    FieldDefView& f = fields_.emplace_back();
    f.column = text(field.column);
    if (field.data_type) {
      f.type_text = text(*field.data_type);
      f.has_data_type = true;
    }
    // The reference into roles_ stays valid during the call because role() appends only to texts_.
    for (const Role& r : field.roles) role(roles_.emplace_back(), r);
    f.roles = list(roles_);
  }
  m.fields = list(fields_);
  return m;
}

void ViewBuilder::optional_text(RoleView& view, std::size_t slot, std::uint8_t bit,
                                const std::optional<std::string>& t) {
  // An absent text leaves its bit clear, which keeps it distinct from one that is present but
  // empty.
  if (!t) return;
  view.texts[slot] = text(*t);
  view.given |= bit;
}

// The meaning of a slot depends on the kind: texts[1] is the description of a dimension or metric
// but the target column of a join, so read `kind` first.
void ViewBuilder::role(RoleView& view, const Role& role) {
  if (const auto* d = std::get_if<DimensionRole>(&role)) {
    view.kind = RoleKind::Dimension;
    optional_text(view, 0, RoleView::kName, d->name);
    view.texts[1] = text(d->description);
    view.pii = d->pii;
    optional_text(view, 2, RoleView::kLabelColumn, d->label_column);
    optional_text(view, 3, RoleView::kDataType, d->data_type);
  } else if (const auto* m = std::get_if<MetricRole>(&role)) {
    // `column` and `of` stay out of the view.
    view.kind = RoleKind::Metric;
    optional_text(view, 0, RoleView::kName, m->name);
    view.texts[1] = text(m->description);
    view.agg = m->agg;
    view.is_boolean = m->boolean;
    for (const std::string& d : m->extra_dimensions) texts_.push_back(text(d));
    view.extra_dimensions = list(texts_);
  } else if (const auto* j = std::get_if<JoinRole>(&role)) {
    view.kind = RoleKind::Join;
    view.texts[0] = text(j->to_model);
    optional_text(view, 1, RoleView::kToColumn, j->to_column);
    view.cardinality = j->cardinality;
    optional_text(view, 2, RoleView::kToDataProduct, j->to_data_product);
  } else {
    view.kind = RoleKind::PrimaryKey;
  }
}

}  // namespace detail

}  // namespace kvt::semantic_registry
