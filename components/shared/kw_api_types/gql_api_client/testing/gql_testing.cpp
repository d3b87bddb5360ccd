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

std::expected<json::Value, ApiClientError> post_graphql(http::Runtime& rt, const GqlApiClient& client,
                                                        std::string_view operation_name, std::string body) {
  KVT_TRY_ASSIGN(response, exchange(rt, client, operation_name, std::move(body)));
  return typed_answer_data(std::move(response));
}

}  // namespace kvt::kw_api_types
