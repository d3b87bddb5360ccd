#pragma once
// GqlApiClient: an endpoint, an HTTP client set up for it (inside the cluster, the gateway's host
// overrides) and the shared token provider whose headers go on each request.
#include <expected>
#include <string_view>

#include "http/client.hpp"
#include "http/runtime.hpp"
#include "json/value.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"
#include "kw_api_types/context/endpoint_context.hpp"
#include "kw_api_types/shared/api_client_error.hpp"

namespace kvt::kw_api_types {

struct GqlApiClient {
  EndpointContext endpoint;
  http::Client http_client;
  client_auth::TokenProvider token_provider;

  // A failed client build is ApiClientError::Request ("Request Error: ...").
  [[nodiscard]] static std::expected<GqlApiClient, ApiClientError> make(client_auth::TokenProvider provider,
                                                                       EndpointContext endpoint);
};

// The HTTP client settings of an endpoint: defaults, the proxies the environment names, and for
// the in-cluster endpoint one address override per platform host.
[[nodiscard]] std::expected<http::ClientConfig, std::string> client_config_for(const EndpointContext& endpoint);

// Sends one GraphQL operation (`body` is the request JSON) with the provider's headers, traced
// under `operation_name`, and maps the outcome: 401 is Unauthorized, another error status or a
// failed send Request, a non-empty "errors" list GraphqlErrors, no "data" MissingResponseData.
[[nodiscard]] std::expected<json::Value, ApiClientError> post_graphql(http::Runtime& rt, const GqlApiClient& client,
                                                                     std::string_view operation_name, std::string body);

}  // namespace kvt::kw_api_types
