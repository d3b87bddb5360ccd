#pragma once
// GqlApiClient: an endpoint, an HTTP client set up for it (inside the cluster, the gateway's host
// overrides) and the shared token provider whose headers go on each request; and the one way a
// GraphQL request is built and its answer read.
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
  kvt_client_auth::TokenProvider token_provider;

  // A failed client build is ApiClientError::Request ("Request Error: ...").
  [[nodiscard]] static std::expected<GqlApiClient, ApiClientError> make(kvt_client_auth::TokenProvider provider,
                                                                       EndpointContext endpoint);
};

// The HTTP client settings of an endpoint: defaults, the proxies the environment names, and for
// the in-cluster endpoint one address override per platform host.
[[nodiscard]] result::Outcome<http::ClientConfig> client_config_for(const EndpointContext& endpoint);

// What a GraphQL request carries beyond its body and the provider's headers.
struct GraphqlRequestOptions {
  // The `fallback` header, from KVT_FALLBACK read at each call: set when the variable is set and
  // its value may stand in a header (tab or no control character), absent otherwise. The
  // personal-access-token request sends it; the platform operations never read the variable.
  bool fallback_header = false;
};

// The POST of one GraphQL operation: to `url`, the request JSON with the content type
// "application/json", then `headers` (the provider's) each replacing a header of the same name,
// then the options' headers.
[[nodiscard]] http::RequestBuilder graphql_post(std::string_view url, std::string body, const http::HeaderMap& headers,
                                                GraphqlRequestOptions options = {});

// The provider's headers, the traced POST of `body` (the request JSON) under `operation_name` and
// the status (401 Unauthorized, another error status Request, neither body read): the answer's text.
[[nodiscard]] std::expected<std::string, ApiClientError> exchange_text(http::Runtime& rt, const GqlApiClient& client,
                                                                      std::string_view operation_name,
                                                                      std::string body);

// A failure to read the answer: Request, "error decoding response body".
[[nodiscard]] ApiClientError decoding_failure(const json::Error& error);

// One GraphQL exchange: exchange_text() and the envelope with the data read as `Data`, in one pass
// (any decoding failure is Request, even when the answer also carries errors).
template <class Data>
[[nodiscard]] std::expected<TypedResponse<Data>, ApiClientError> exchange_as(http::Runtime& rt,
                                                                            const GqlApiClient& client,
                                                                            std::string_view operation_name,
                                                                            std::string body) {
  KVT_TRY_ASSIGN(text, exchange_text(rt, client, operation_name, std::move(body)));
  auto answer = read_typed_response<Data>(text);
  if (!answer) return std::unexpected(decoding_failure(answer.error()));
  return std::move(*answer);
}

// The envelope's data: a non-empty "errors" list is GraphqlErrors, no data MissingResponseData.
template <class Data>
[[nodiscard]] std::expected<Data, ApiClientError> typed_answer_data(TypedResponse<Data> response) {
  if (response.errors && !response.errors->empty()) {
    return std::unexpected(ApiClientError(api_error::GraphqlErrors{std::move(*response.errors)}));
  }
  if (!response.data) return std::unexpected(ApiClientError(api_error::MissingResponseData{}));
  return std::move(*response.data);
}

}  // namespace kvt::kw_api_types
