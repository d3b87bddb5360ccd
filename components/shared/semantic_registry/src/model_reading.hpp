#pragma once
// One model of a registry text read into the record that held the model before it, keeping its
// memory (its lists, their elements and texts), so that a long list of models costs no allocation
// per field or role once the first model has been read: json::read_reusing over the record tables,
// with the result and errors of a read into a fresh record.
#include "json/json.hpp"
#include "semantic_registry/types.hpp"

namespace kvt::semantic_registry::detail {

// Reads one model into `model`, replacing all it held (the caller may have moved from it).
json::Status read_model(json::TextReader& r, SemanticModel& model);

}  // namespace kvt::semantic_registry::detail
