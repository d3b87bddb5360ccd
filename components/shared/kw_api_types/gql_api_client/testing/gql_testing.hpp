#pragma once
// The GraphQL exchange with the data left a JSON value, for the tests and benchmarks of the
// client: the operations themselves read their answers through exchange_as.
#include <expected>
#include <string>
#include <string_view>

#include "kw_api_types/gql_api_client/gql_api_client.hpp"

namespace kvt::kw_api_types {

// exchange_text() and the envelope (a decoding failure is Request). The data is still a JSON value.
[[nodiscard]] std::expected<GraphqlResponse, ApiClientError> exchange(http::Runtime& rt, const GqlApiClient& client,
                                                                     std::string_view operation_name, std::string body);

// Sends one GraphQL operation (`body` is the request JSON) with the provider's headers, traced
// under `operation_name`, and maps the outcome: 401 is Unauthorized, another error status or a
// failed send Request, a non-empty "errors" list GraphqlErrors, no "data" MissingResponseData
// (typed_answer_data).
[[nodiscard]] std::expected<json::Value, ApiClientError> post_graphql(http::Runtime& rt, const GqlApiClient& client,
                                                                     std::string_view operation_name, std::string body);

}  // namespace kvt::kw_api_types
