#pragma once
// Reading the data plane's answers from their body text. Every error of the readers straight from
// text ends in " at line L column C"; the connection answer, a union tried as a whole, reports
// "data did not match any variant of untagged enum OutputConnectResponse" without a position
// (text that is not JSON at all fails with the JSON reader's own message and position).
#include <optional>
#include <string_view>
#include <vector>

#include "dp_api_client/models/error_response.hpp"
#include "dp_api_client/models/event.hpp"
#include "dp_api_client/models/output.hpp"
#include "dp_api_client/models/status.hpp"
#include "json/error.hpp"
#include "json/text_reader.hpp"

namespace kvt::dp_api_client::models {

json::Result<Status> read_status(std::string_view text, json::Utf8 utf8 = json::Utf8::validate);
json::Result<Output> read_output(std::string_view text, json::Utf8 utf8 = json::Utf8::validate);
json::Result<std::vector<Event>> read_events(std::string_view text, json::Utf8 utf8 = json::Utf8::validate);
json::Result<OutputConnectResponse> read_output_connect_response(std::string_view text,
                                                                 json::Utf8 utf8 = json::Utf8::validate);
// The entity of a failure answer, or none when the body is not one JSON value.
std::optional<ErrorEntity> read_error_entity(std::string_view text, json::Utf8 utf8 = json::Utf8::validate);

}  // namespace kvt::dp_api_client::models
