#include "kw_api_types/gql_api_client/gql_api_client.hpp"

#include "environment/environment.hpp"
#include "http/headers.hpp"
#include "http/proxy.hpp"
#include "kw_api_types/http/token_headers.hpp"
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

http::RequestBuilder graphql_post(std::string_view url, std::string body, const http::HeaderMap& headers,
                                  GraphqlRequestOptions options) {
  http::RequestBuilder builder("POST", url);
  builder.json(std::move(body)).headers(headers);
  if (options.fallback_header) {
    if (auto fallback = environment::var("KVT_FALLBACK"); fallback && http::valid_header_value(*fallback)) {
      http::HeaderMap extra;
      extra.insert("fallback", std::move(*fallback));
      builder.headers(extra);
    }
  }
  return builder;
}

std::expected<std::string, ApiClientError> exchange_text(http::Runtime& rt, const GqlApiClient& client,
                                                        std::string_view operation_name, std::string body) {
  KVT_TRY_ASSIGN(headers, apply_token_headers(rt, client.token_provider));
  auto answer = send_traced(rt, client.http_client, graphql_post(client.endpoint.graphql_url(), std::move(body), headers),
                            operation_name);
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

}  // namespace kvt::kw_api_types
