#include "dp_api_client/models/read.hpp"
#include "json/json.hpp"

namespace kvt::dp_api_client::models {

json::Result<std::vector<Event>> read_events(std::string_view text, json::Utf8 utf8) {
  return json::from_text<std::vector<Event>>(text, utf8);
}

}  // namespace kvt::dp_api_client::models
