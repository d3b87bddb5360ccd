/*
 * Calls a data product's HTTP API for its status, its outputs and the connection to one output.
 * Each function builds a URL, lets detail::exchange send the request and check the answer, then
 * parses the returned text into a model. Failures of all these steps come back as a DpApiError in
 * the Result.
 */
#include "dp_api_client/apis/discovery_v1_api.hpp"

#include "dp_api_client/models/read.hpp"
#include "dp_api_client/path_segment.hpp"
#include "exchange.hpp"
#include "json/json.hpp"
#include "result/try.hpp"
#include "url/url.hpp"

namespace kvt::dp_api_client::discovery_v1_api {

namespace {

// Changes the error type from the JSON reader's to DpApiError and moves the model out, so `read`
// is spent afterwards.
template <class T>
Result<T> model_or_error(json::Result<T> read) {
  if (!read) return std::unexpected(DpApiError(std::move(read.error())));
  return std::move(*read);
}

std::string_view flag(bool on) { return on ? "true" : "false"; }

}  // namespace

// The four flags are sent even when false, so the answer does not depend on the server's defaults.
Result<models::Status> get_status(http::Runtime& rt, const Configuration& config, const StatusDetails& details) {
  detail::UrlText url(config.base_path, "/v1/status");
  url.query("include_reason", flag(details.include_reason));
  url.query("include_details", flag(details.include_details));
  url.query("include_run_stats", flag(details.include_run_stats));
  url.query("include_rpc_drivers", flag(details.include_rpc_drivers));
  // Returns early with the error if the exchange fails. The last string names the expected model
  // in the message for an answer that is not JSON.
  KVT_TRY_ASSIGN(text, detail::exchange(rt, config, {"GET", std::move(url.text()), std::nullopt, "models::Status"}));
  return model_or_error(models::read_status(text, json::Utf8::trusted));
}

Result<models::Output> get_outputs(http::Runtime& rt, const Configuration& config) {
  detail::UrlText url(config.base_path, "/v1/outputs");
  KVT_TRY_ASSIGN(text, detail::exchange(rt, config, {"GET", std::move(url.text()), std::nullopt, "models::Output"}));
  return model_or_error(models::read_output(text, json::Utf8::trusted));
}

Result<models::OutputConnectResponse> output_connect(http::Runtime& rt, const Configuration& config,
                                                     std::string_view output_name,
                                                     const models::OutputConnectRequest& request) {
  std::string segment;
  url::append_form_urlencoded(segment, output_name);
  const std::string path = "/v1/outputs/" + segment + "/connect";
  // Checked before anything is sent: with "..", the path /v1/outputs/../connect would resolve to
  // /v1/connect, a different endpoint.
  if (is_dot_segment(segment)) {
    return std::unexpected(DpApiError(http::Error(http::ErrorKind::builder, config.base_path + path,
                                                  "the output name is a dot segment, which would leave the outputs path")));
  }
  detail::UrlText url(config.base_path, path);
  KVT_TRY_ASSIGN(text, detail::exchange(rt, config, {"POST", std::move(url.text()), json::to_text(request),
                                                      "models::OutputConnectResponse"}));
  return model_or_error(models::read_output_connect_response(text, json::Utf8::trusted));
}

}  // namespace kvt::dp_api_client::discovery_v1_api
