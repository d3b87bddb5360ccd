#pragma once
// The GraphQL request and response envelope: {"query", "operationName", "variables"} out,
// {"data", "errors"} back, errors with message, locations, path and extensions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.hpp"

namespace kvt::kw_api_types {

struct GraphqlLocation {
  std::int32_t line = 0;
  std::int32_t column = 0;
};

// One step of an error's path: a field name or a list index.
struct GraphqlPathFragment : std::variant<std::string, std::int32_t> {
  using variant::variant;
};

struct GraphqlError {
  std::string message;
  std::optional<std::vector<GraphqlLocation>> locations;
  std::optional<std::vector<GraphqlPathFragment>> path;
  std::optional<json::Object> extensions;
};

struct GraphqlResponse {
  std::optional<json::Value> data;  // null counts as absent
  std::optional<std::vector<GraphqlError>> errors;
  // Read so that a malformed one fails the answer, then unused.
  std::optional<json::Object> extensions;
};

// The request body: {"query":..., "operationName":..., "variables":...} (variables as JSON text,
// "null" when there are none).
[[nodiscard]] std::string graphql_request_body(std::string_view query, std::string_view operation_name,
                                               std::string_view variables_json);

// The operation body the remote operations send: {"variables":...,"query":...,"operationName":...}
// (variables as JSON text, "null" when there are none).
[[nodiscard]] std::string graphql_operation_body(std::string_view variables_json, std::string_view query,
                                                 std::string_view operation_name);

// The same, with the variables a declared record written by the JSON writer, so that their keys
// and escaping come from one table.
template <class Variables>
[[nodiscard]] std::string graphql_operation_body_of(const Variables& variables, std::string_view query,
                                                    std::string_view operation_name) {
  return graphql_operation_body(json::to_text(variables), query, operation_name);
}

[[nodiscard]] json::Result<GraphqlResponse> read_graphql_response(std::string_view body);

// The errors in debug notation:
// [Error { message: "m", locations: None, path: Some([Key("a"), Index(0)]), extensions: None }].
void append_debug(std::string& out, const std::vector<GraphqlError>& errors);

}  // namespace kvt::kw_api_types
