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
  kvt_client_auth::TokenProvider token_provider;

  // A failed client build is ApiClientError::Request ("Request Error: ...").
  [[nodiscard]] static std::expected<GqlApiClient, ApiClientError> make(kvt_client_auth::TokenProvider provider,
                                                                       EndpointContext endpoint);
};

// The HTTP client settings of an endpoint: defaults, the proxies the environment names, and for
// the in-cluster endpoint one address override per platform host.
[[nodiscard]] result::Outcome<http::ClientConfig> client_config_for(const EndpointContext& endpoint);

// The provider's headers, the traced POST of `body` (the request JSON) under `operation_name` and
// the status (401 Unauthorized, another error status Request, neither body read): the answer's text.
[[nodiscard]] std::expected<std::string, ApiClientError> exchange_text(http::Runtime& rt, const GqlApiClient& client,
                                                                      std::string_view operation_name,
                                                                      std::string body);

// A failure to read the answer: Request, "error decoding response body".
[[nodiscard]] ApiClientError decoding_failure(const json::Error& error);

// One GraphQL exchange: exchange_text() and the envelope (a decoding failure is Request). The data
// is still a JSON value.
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

namespace detail {
// The envelope's "data" alone, read from the answer's text: there a key repeated inside the data is
// seen ("duplicate field"), where a parsed value would have kept its last value only.
template <class Data>
struct DataMember {
  std::optional<Data> data;
};
}  // namespace detail

// exchange() with the data read as `Data`, as part of decoding the answer: a data member that does
// not read is Request even when the answer also carries errors.
template <class Data>
[[nodiscard]] std::expected<TypedResponse<Data>, ApiClientError> exchange_as(http::Runtime& rt,
                                                                            const GqlApiClient& client,
                                                                            std::string_view operation_name,
                                                                            std::string body) {
  KVT_TRY_ASSIGN(text, exchange_text(rt, client, operation_name, std::move(body)));
  auto envelope = read_graphql_response(text);
  if (!envelope) return std::unexpected(decoding_failure(envelope.error()));
  TypedResponse<Data> out{std::nullopt, std::move(envelope->errors)};
  if (envelope->data) {
    auto typed = json::from_text<detail::DataMember<Data>>(text);
    if (!typed) return std::unexpected(decoding_failure(typed.error()));
    out.data = std::move(typed->data);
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

template <class Data>
struct kvt::records::RecordOf<kvt::kw_api_types::detail::DataMember<Data>> {
  static constexpr std::string_view name = "Response";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&kvt::kw_api_types::detail::DataMember<Data>::data>("data").optional(),
  };
};
