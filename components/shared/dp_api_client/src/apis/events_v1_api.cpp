/*
 * Fetches the event list: the filter becomes query parameters, detail::exchange sends the request,
 * and the text is parsed into a vector or an error.
 */
#include "dp_api_client/apis/events_v1_api.hpp"

#include "dp_api_client/models/read.hpp"
#include "exchange.hpp"
#include "result/try.hpp"

namespace kvt::dp_api_client::events_v1_api {

Result<std::vector<models::Event>> get_events(http::Runtime& rt, const Configuration& config,
                                              const EventsFilter& filter) {
  detail::UrlText url(config.base_path, "/v1/events");
  if (filter.types) {
    // One parameter for each kind, so two kinds repeat the key: types=A&types=B. An empty list
    // adds nothing, which makes the same URL as no list.
    for (models::EventKind kind : *filter.types) url.query("types", models::wire_name(kind));
  }
  if (filter.limit) url.query("limit", std::to_string(*filter.limit));
  if (filter.start) url.query("start", *filter.start);
  if (filter.end) url.query("end", *filter.end);
  // The optional is tested first and dereferenced second: a set false is sent as "false", while an
  // unset one leaves the choice to the server.
  if (filter.include_streaming_batches) url.query("include_streaming_batches", *filter.include_streaming_batches ? "true" : "false");

  // The list type as users read it in the refusal message, its angle brackets HTML-escaped.
  KVT_TRY_ASSIGN(text,
                 detail::exchange(rt, config, {"GET", std::move(url.text()), std::nullopt, "Vec&lt;models::Event&gt;"}));
  auto events = models::read_events(text, json::Utf8::trusted);
  if (!events) return std::unexpected(DpApiError(std::move(events.error())));
  return std::move(*events);
}

}  // namespace kvt::dp_api_client::events_v1_api
