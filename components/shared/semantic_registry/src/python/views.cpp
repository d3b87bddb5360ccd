/*
 * Turns registry JSON into views model by model: each model is built into its view before the next
 * one is read over the same record.
 */
#include "semantic_registry/python.hpp"

#include "python/view_builder.hpp"
#include "streamed.hpp"

namespace kvt::semantic_registry {

json::Result<SemanticRegistryView> semantic_registry_view_from_json(std::string_view text, json::Utf8 utf8) {
  detail::ViewBuilder build;
  SemanticRegistryView view;
  KVT_TRY_ASSIGN(joins, detail::read_models(text, utf8, [&](SemanticModel& model) -> json::Status {
    std::optional<SemanticModelView> built = build.model(model);
    // An empty result means the interrupt check stopped the building; failing here ends the
    // reading too.
    if (!built) return json::fail(detail::interrupted());
    view.models.push_back(std::move(*built));
    return {};
  }));
  view.joins = std::move(joins);
  return view;
}

result::Failure invalid_registry(const json::Error& error) { return result::Failure::value_error(error.display()); }

}  // namespace kvt::semantic_registry
