/*
 * Builds the two request bodies by joining text and reads the response envelope. The builders
 * differ only in key order. The query and operation name pass through the JSON writer for quoting
 * and escaping, but the variables are spliced in as they are, so they must already be valid JSON.
 */
#include "kw_api_types/shared/graphql.hpp"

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
  // A present data member can still hold a JSON null; resetting it lets callers test only whether
  // data is there.
  if (out && out->data && out->data->is_null()) out->data.reset();
  return out;
}

}  // namespace kvt::kw_api_types
