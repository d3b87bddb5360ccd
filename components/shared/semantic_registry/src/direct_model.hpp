#pragma once
// A model of a registry text read straight into its record when it has the usual form: objects, a
// role's `kind` first, every member of its own type, no key twice. The record's memory is used
// again from model to model (its lists, their elements and texts), so that a long list of models
// costs no allocation per field or role once the first model has been read.
//
// Anything else is left to the record reading (Codec<SemanticModel>), from the model's start: it
// decides what is accepted and what every error says. So this reading only ever accepts what the
// record reading accepts, with the same result, and needs no messages of its own.
#include "json/text_reader.hpp"
#include "semantic_registry/types.hpp"

namespace kvt::semantic_registry::detail {

// Reads one model into `model`, replacing all it held (the caller may have moved from it). False
// where the record reading must decide, with the reader anywhere in the model and `model` in any
// valid state.
bool read_model_directly(json::TextReader& r, SemanticModel& model);

}  // namespace kvt::semantic_registry::detail
