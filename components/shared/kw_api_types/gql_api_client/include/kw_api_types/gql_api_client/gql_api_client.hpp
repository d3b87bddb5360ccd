#pragma once
// GqlApiClient: an endpoint, an HTTP client set up for it (inside the cluster, the gateway's host
// overrides) and the shared token provider whose headers go on each request.
#include <expected>
#include <string_view>

#include "http/client.hpp"
#include "http/runtime.hpp"
#include "json/json.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"
#include "kw_api_types/context/endpoint_context.hpp"
#include "kw_api_types/shared/api_client_error.hpp"
#include "kw_api_types/shared/graphql.hpp"
#include "result/try.hpp"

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

// One GraphQL exchange: the provider's headers, the traced POST of `body` (the request JSON) under
// `operation_name`, the status (401 Unauthorized, another error status Request, neither body read)
// and the envelope (a decoding failure is Request). The data is still a JSON value.
[[nodiscard]] std::expected<GraphqlResponse, ApiClientError> exchange(http::Runtime& rt, const GqlApiClient& client,
                                                                     std::string_view operation_name, std::string body);

// The envelope's data: a non-empty "errors" list is GraphqlErrors, no data MissingResponseData.
[[nodiscard]] std::expected<json::Value, ApiClientError> graphql_answer_data(GraphqlResponse response);

// An envelope whose data was read as the operation's own answer type.
template <class Data>
struct TypedResponse {
  std::optional<Data> data;
  std::optional<std::vector<GraphqlError>> errors;
};

// exchange() with the data read as `Data`, as part of decoding the answer: a data member that does
// not read is Request even when the answer also carries errors.
template <class Data>
[[nodiscard]] std::expected<TypedResponse<Data>, ApiClientError> exchange_as(http::Runtime& rt,
                                                                            const GqlApiClient& client,
                                                                            std::string_view operation_name,
                                                                            std::string body) {
  KVT_TRY_ASSIGN(envelope, exchange(rt, client, operation_name, std::move(body)));
  TypedResponse<Data> out{std::nullopt, std::move(envelope.errors)};
  if (envelope.data) {
    auto typed = json::Codec<Data>::read(*envelope.data, json::Tree::value);
    if (!typed) return std::unexpected(ApiClientError(api_error::Request{http::Error::decode(typed.error().display())}));
    out.data = std::move(*typed);
  }
  return out;
}

// The typed data, under the rules of graphql_answer_data.
template <class Data>
[[nodiscard]] std::expected<Data, ApiClientError> typed_answer_data(TypedResponse<Data> response) {
  if (response.errors && !response.errors->empty()) {
    return std::unexpected(ApiClientError(api_error::GraphqlErrors{std::move(*response.errors)}));
  }
  if (!response.data) return std::unexpected(ApiClientError(api_error::MissingResponseData{}));
  return std::move(*response.data);
}

// Sends one GraphQL operation (`body` is the request JSON) with the provider's headers, traced
// under `operation_name`, and maps the outcome: 401 is Unauthorized, another error status or a
// failed send Request, a non-empty "errors" list GraphqlErrors, no "data" MissingResponseData.
[[nodiscard]] std::expected<json::Value, ApiClientError> post_graphql(http::Runtime& rt, const GqlApiClient& client,
                                                                     std::string_view operation_name, std::string body);

}  // namespace kvt::kw_api_types
