#pragma once
// The flattening, written once and handed its records one at a time: FlatRegistry::from_nested
// collects them, the flat JSON writer writes each as it comes.
#include <string_view>

#include "interrupt/check.hpp"
#include "json/text_reader.hpp"
#include "semantic_registry/flat.hpp"

namespace kvt::semantic_registry::detail {

// Copies texts from a registry that stays, moves them from one that is discarded.
template <bool Move>
struct Take {
  template <class T>
  static std::remove_cvref_t<T> from(T& value) {
    if constexpr (Move) {
      return std::move(value);
    } else {
      return value;
    }
  }
};

// Counts of the records the flattening will produce, for sizing their lists.
struct FlatCounts {
  std::size_t dimensions = 0;
  std::size_t metrics = 0;
};

inline FlatCounts count_flat(const SemanticRegistry& nested) {
  FlatCounts counts;
  for (const auto& model : nested.models) {
    for (const auto& field : model.fields) {
      for (const auto& role : field.roles) {
        counts.dimensions += std::holds_alternative<DimensionRole>(role);
        counts.metrics += std::holds_alternative<MetricRole>(role);
      }
    }
  }
  return counts;
}

// Fields flattened between two questions to the interrupt check: a model of a million fields
// takes a quarter of a second to flatten, and Ctrl-C ends it within a few milliseconds.
inline constexpr std::size_t kFieldsPerInterruptCheck = 8192;

// Flattens one model. `Model` is `const SemanticModel` (texts copied) or `SemanticModel` (moved).
// The sink takes `dimension(FlatDimension&&)` and `metric(FlatMetric&&)` in the order of the
// model's fields and roles, then `model(FlatModel&&)`. False when `interrupt` stopped it part way
// (the sink has then had part of the model's records, and no `model`).
template <bool Move, class Model, class Sink>
bool flatten_model(Model& model, Sink& sink, interrupt::Check interrupt = nullptr) {
  using take = Take<Move>;
  std::vector<std::string_view> primary_key_columns;
  std::size_t until_check = kFieldsPerInterruptCheck;
  for (auto& field : model.fields) {
    if (--until_check == 0) [[unlikely]] {
      if (interrupt::stop_requested(interrupt)) return false;
      until_check = kFieldsPerInterruptCheck;
    }
    for (auto& role : field.roles) {
      if (auto* dimension = std::get_if<DimensionRole>(&role)) {
        FlatDimension d;
        d.name = dimension->name ? take::from(*dimension->name) : std::string(field.column);
        d.model = model.name;
        d.column = field.column;
        if (dimension->data_type) {
          d.data_type = take::from(*dimension->data_type);
        } else if (field.data_type) {
          d.data_type = *field.data_type;  // a field may carry several roles: always copied
        } else {
          d.data_type = "string";
        }
        d.description = take::from(dimension->description);
        d.pii = dimension->pii;
        d.label_column = take::from(dimension->label_column);
        sink.dimension(std::move(d));
      } else if (auto* metric = std::get_if<MetricRole>(&role)) {
        FlatMetric m;
        if (metric->of) {
          m.model = take::from(metric->of->model);
          m.column = take::from(metric->of->column);
        } else {
          m.model = model.name;
          m.column = metric->column ? take::from(*metric->column) : std::string(field.column);
        }
        if (m.model != model.name) m.authoring_view = model.name;
        m.name = metric->name ? take::from(*metric->name) : std::string(field.column);
        m.agg = metric->agg;
        m.description = take::from(metric->description);
        m.is_boolean = metric->boolean;
        m.extra_dimensions = take::from(metric->extra_dimensions);
        sink.metric(std::move(m));
      } else if (std::holds_alternative<PrimaryKeyRole>(role)) {
        primary_key_columns.push_back(field.column);
      }
      // Join roles are folded into the registry's joins upstream; they add nothing here.
    }
  }
  FlatModel m;
  if (!model.primary_key.empty()) {
    m.primary_key = take::from(model.primary_key);
  } else {
    for (std::size_t i = 0; i < primary_key_columns.size(); ++i) {
      if (i > 0) m.primary_key += ',';
      m.primary_key += primary_key_columns[i];
    }
  }
  m.name = take::from(model.name);
  m.description = take::from(model.description);
  m.data_product = take::from(model.data_product);
  m.table = take::from(model.table);
  m.is_view = model.is_view;
  m.over = take::from(model.over);
  sink.model(std::move(m));
  return true;
}

// The whole flattening of a registry in memory (never stopped): the models in order, then
// `joins(std::vector<Join>&&)`.
template <bool Move, class Registry, class Sink>
void flatten(Registry& nested, Sink& sink) {
  for (auto& model : nested.models) flatten_model<Move>(model, sink);
  sink.joins(Take<Move>::from(nested.joins));
}

// Reads a nested registry text and flattens each model as soon as it has been read, so that only
// one nested model is in memory at a time. The reading is the reader of SemanticRegistry (same
// records, same order, same messages); the result is what flattening the whole registry gives.
// The reading and the flattening end with "interrupted" when the installed interrupt check says
// so.
template <class Sink>
json::Status flatten_text(std::string_view text, json::Utf8 utf8, Sink& sink);

}  // namespace kvt::semantic_registry::detail
