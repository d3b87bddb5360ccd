#include "kw_api_types/gql_api_client/gql_api_client.hpp"

#include "http/proxy.hpp"
#include "kw_api_types/http/token_headers.hpp"
#include "kw_api_types/shared/graphql.hpp"
#include "result/try.hpp"

namespace kvt::kw_api_types {

namespace {
// The proxy variables are read once per process, as the client's default behaviour does.
const result::Outcome<http::ClientConfig>& environment_proxies() {
  static const result::Outcome<http::ClientConfig> config =
      http::apply_proxy_settings(http::proxy_settings_from_env(), http::ClientConfig{});
  return config;
}
}  // namespace

result::Outcome<http::ClientConfig> client_config_for(const EndpointContext& endpoint) {
  auto config = environment_proxies();
  if (!config) return config;
  if (const auto* in = std::get_if<InCluster>(&endpoint)) {
    for (const auto& [host, address] : in->resolve_overrides) config->resolve_overrides.push_back({host, address});
  }
  return config;
}

std::expected<GqlApiClient, ApiClientError> GqlApiClient::make(kvt_client_auth::TokenProvider provider,
                                                               EndpointContext endpoint) {
  auto config = client_config_for(endpoint);
  if (!config) {
    return std::unexpected(ApiClientError(api_error::Request{http::Error(http::ErrorKind::builder, {}, config.error().text)}));
  }
  auto client = http::Client::build(std::move(*config));
  if (!client) return std::unexpected(ApiClientError(api_error::Request{std::move(client.error())}));
  return GqlApiClient{std::move(endpoint), std::move(*client), std::move(provider)};
}

std::expected<std::string, ApiClientError> exchange_text(http::Runtime& rt, const GqlApiClient& client,
                                                        std::string_view operation_name, std::string body) {
  KVT_TRY_ASSIGN(headers, apply_token_headers(rt, client.token_provider));
  http::RequestBuilder builder("POST", client.endpoint.graphql_url());
  builder.json(std::move(body)).headers(headers);
  auto answer = send_traced(rt, client.http_client, std::move(builder), operation_name);
  if (!answer) return std::unexpected(ApiClientError(api_error::Request{std::move(answer.error())}));
  if (auto status = answer->error_for_status(); !status) {
    if (answer->status == 401) return std::unexpected(ApiClientError(api_error::Unauthorized{std::move(status.error())}));
    return std::unexpected(ApiClientError(api_error::Request{std::move(status.error())}));
  }
  return std::move(answer->body);
}

ApiClientError decoding_failure(const json::Error& error) {
  return ApiClientError(api_error::Request{http::Error::decode(error.display())});
}

std::expected<GraphqlResponse, ApiClientError> exchange(http::Runtime& rt, const GqlApiClient& client,
                                                       std::string_view operation_name, std::string body) {
  KVT_TRY_ASSIGN(text, exchange_text(rt, client, operation_name, std::move(body)));
  auto response = read_graphql_response(text);
  if (!response) return std::unexpected(decoding_failure(response.error()));
  return std::move(*response);
}

std::expected<json::Value, ApiClientError> graphql_answer_data(GraphqlResponse response) {
  if (response.errors && !response.errors->empty()) {
    return std::unexpected(ApiClientError(api_error::GraphqlErrors{std::move(*response.errors)}));
  }
  if (!response.data) return std::unexpected(ApiClientError(api_error::MissingResponseData{}));
  return std::move(*response.data);
}

std::expected<json::Value, ApiClientError> post_graphql(http::Runtime& rt, const GqlApiClient& client,
                                                        std::string_view operation_name, std::string body) {
  KVT_TRY_ASSIGN(response, exchange(rt, client, operation_name, std::move(body)));
  return graphql_answer_data(std::move(response));
}

}  // namespace kvt::kw_api_types
