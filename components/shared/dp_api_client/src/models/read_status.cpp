/*
 * Reads a status answer's JSON text into its model, passing on the reader's error.
 */
#include "dp_api_client/models/read.hpp"
#include "json/json.hpp"

namespace kvt::dp_api_client::models {

json::Result<Status> read_status(std::string_view text, json::Utf8 utf8) { return json::from_text<Status>(text, utf8); }

}  // namespace kvt::dp_api_client::models
