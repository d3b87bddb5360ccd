/*
 * Reads answer bodies into the output models and the error entity, all through the same JSON entry
 * point. The output readers hand back the reader's error, while the entity reader drops it.
 */
#include "dp_api_client/models/read.hpp"
#include "json/json.hpp"

namespace kvt::dp_api_client::models {

json::Result<Output> read_output(std::string_view text, json::Utf8 utf8) { return json::from_text<Output>(text, utf8); }

json::Result<OutputConnectResponse> read_output_connect_response(std::string_view text, json::Utf8 utf8) {
  return json::from_text<OutputConnectResponse>(text, utf8);
}

std::optional<ErrorEntity> read_error_entity(std::string_view text, json::Utf8 utf8) {
  auto entity = json::from_text<ErrorEntity>(text, utf8);
  // A body that is no entity is an ordinary outcome here, so the caller gets none instead of an
  // error.
  if (!entity) return std::nullopt;
  return std::move(*entity);
}

}  // namespace kvt::dp_api_client::models
