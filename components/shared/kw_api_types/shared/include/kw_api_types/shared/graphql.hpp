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

// An envelope whose data is read as the operation's own answer type, in the same pass as the rest
// of the answer. `Extensions` is what "extensions" must be: an object (or null) for the platform
// operations; any value for a caller whose answer takes it unread.
template <class Data, class Extensions = json::Object>
struct TypedResponse {
  std::optional<Data> data;  // null counts as absent
  std::optional<std::vector<GraphqlError>> errors;
  std::optional<Extensions> extensions;  // read so that a malformed one fails the answer, then unused
};

// The envelope with the data left a JSON value (read_graphql_response makes a null one absent).
using GraphqlResponse = TypedResponse<json::Value>;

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

// The whole answer read once: a key repeated inside the data is seen ("duplicate field"), and a
// data member that does not read fails the answer even when it also carries errors.
template <class Data, class Extensions = json::Object>
[[nodiscard]] json::Result<TypedResponse<Data, Extensions>> read_typed_response(std::string_view body) {
  return json::from_text<TypedResponse<Data, Extensions>>(body);
}

// The errors in debug notation:
// [Error { message: "m", locations: None, path: Some([Key("a"), Index(0)]), extensions: None }].
void append_debug(std::string& out, const std::vector<GraphqlError>& errors);

}  // namespace kvt::kw_api_types

// Unknown members of the envelope and of its errors (the server's own "extensions") are skipped.
template <>
struct kvt::records::RecordOf<kvt::kw_api_types::GraphqlLocation> {
  using T = kvt::kw_api_types::GraphqlLocation;
  static constexpr std::string_view name = "Location";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::line>("line").required(),
      field<&T::column>("column").required(),
  };
};

template <>
struct kvt::records::UnionOf<kvt::kw_api_types::GraphqlPathFragment> {
  static constexpr std::string_view name = "PathFragment";
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants = std::tuple{variant<0>("Key"), variant<1>("Index")};
};

template <>
struct kvt::records::RecordOf<kvt::kw_api_types::GraphqlError> {
  using T = kvt::kw_api_types::GraphqlError;
  static constexpr std::string_view name = "Error";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::message>("message").required(),
      field<&T::locations>("locations").optional(),
      field<&T::path>("path").optional(),
      field<&T::extensions>("extensions").optional(),
  };
};

template <class Data, class Extensions>
struct kvt::records::RecordOf<kvt::kw_api_types::TypedResponse<Data, Extensions>> {
  using T = kvt::kw_api_types::TypedResponse<Data, Extensions>;
  static constexpr std::string_view name = "Response";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::data>("data").optional(),
      field<&T::errors>("errors").optional(),
      field<&T::extensions>("extensions").optional(),
  };
};
