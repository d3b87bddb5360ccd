#include "kw_api_types/shared/graphql.hpp"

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

template <>
struct kvt::records::RecordOf<kvt::kw_api_types::GraphqlResponse> {
  using T = kvt::kw_api_types::GraphqlResponse;
  static constexpr std::string_view name = "Response";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::data>("data").optional(),
      field<&T::errors>("errors").optional(),
      field<&T::extensions>("extensions").optional(),
  };
};

namespace kvt::kw_api_types {

std::string graphql_request_body(std::string_view query, std::string_view operation_name,
                                 std::string_view variables_json) {
  std::string out = "{\"query\":";
  json::append_text(out, std::string(query));
  out.append(",\"operationName\":");
  json::append_text(out, std::string(operation_name));
  out.append(",\"variables\":");
  out.append(variables_json.empty() ? std::string_view("null") : variables_json);
  out.push_back('}');
  return out;
}

std::string graphql_operation_body(std::string_view variables_json, std::string_view query,
                                   std::string_view operation_name) {
  std::string out = "{\"variables\":";
  out.append(variables_json.empty() ? std::string_view("null") : variables_json);
  out.append(",\"query\":");
  json::append_text(out, std::string(query));
  out.append(",\"operationName\":");
  json::append_text(out, std::string(operation_name));
  out.push_back('}');
  return out;
}

json::Result<GraphqlResponse> read_graphql_response(std::string_view body) {
  auto out = json::from_text<GraphqlResponse>(body);
  if (out && out->data && out->data->is_null()) out->data.reset();
  return out;
}

}  // namespace kvt::kw_api_types
