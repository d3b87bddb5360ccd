/*
 * Gives the text for two enums: a switch for the product state, a table lookup for the event kind.
 */
#include "dp_api_client/models/event.hpp"
#include "dp_api_client/models/status.hpp"

namespace kvt::dp_api_client::models {

std::string_view display_name(DataProductState state) {
  switch (state) {
    case DataProductState::Started: return "Started";
    case DataProductState::Running: return "Running";
    case DataProductState::Failed: return "Failed";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

// The enumerator's number is the index, so the tokens must stay in enumerator order.
std::string_view wire_name(EventKind kind) { return records::EnumOf<EventKind>::tokens[static_cast<std::size_t>(kind)]; }

}  // namespace kvt::dp_api_client::models
