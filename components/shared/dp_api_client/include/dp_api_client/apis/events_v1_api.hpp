#pragma once
// GET /v1/events: the event log of a running data product, optionally filtered.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dp_api_client/configuration.hpp"
#include "dp_api_client/error.hpp"
#include "dp_api_client/models/event.hpp"
#include "http/runtime.hpp"

namespace kvt::dp_api_client::events_v1_api {

// Each filter that is given is sent, in this order ("types" once per kind), also when false or empty.
struct EventsFilter {
  std::optional<std::vector<models::EventKind>> types;
  std::optional<std::int32_t> limit;
  std::optional<std::string> start;  // passed through as given
  std::optional<std::string> end;
  std::optional<bool> include_streaming_batches;
};

[[nodiscard]] Result<std::vector<models::Event>> get_events(http::Runtime& rt, const Configuration& config,
                                                            const EventsFilter& filter = {});

}  // namespace kvt::dp_api_client::events_v1_api
