#include "gql_testing.hpp"

#include "result/try.hpp"

namespace kvt::kw_api_types {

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
