/*
 * Gives the JSON spelling of aggregations and cardinalities, and reads a whole nested registry
 * into memory, each by handing over to the shared JSON codecs.
 */
#include "semantic_registry/json_forms.hpp"
#include "semantic_registry/types.hpp"

namespace kvt::semantic_registry {

std::string_view wire_text(Aggregation agg) { return json::EnumCodec<Aggregation>::name_of(agg); }

std::string_view wire_text(Cardinality cardinality) { return json::EnumCodec<Cardinality>::name_of(cardinality); }

json::Result<SemanticRegistry> SemanticRegistry::deserialize(std::string_view text, json::Utf8 utf8) {
  return json::from_text<SemanticRegistry>(text, utf8);
}

}  // namespace kvt::semantic_registry
