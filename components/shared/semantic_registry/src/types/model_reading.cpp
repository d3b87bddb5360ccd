#include "model_reading.hpp"

#include "json/read_reusing.hpp"
#include "semantic_registry/json_forms.hpp"

namespace kvt::semantic_registry::detail {

// Every step of the reading is inlined into this one function, down to the text reader's keys and
// strings: one model's reading is a few thousand steps, each a few instructions, and a call around
// each costs as much as the step.
[[gnu::flatten]] json::Status read_model(json::TextReader& r, SemanticModel& model) {
  return json::read_reusing(r, model);
}

}  // namespace kvt::semantic_registry::detail
