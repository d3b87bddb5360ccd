/*
 * Creates a personal access token on the platform with one GraphQL mutation. The record
 * descriptions map the input and the answer to their JSON keys; the request function gets the
 * authentication headers, posts the body, reads the answer and returns the token or a failure. The
 * descriptions come before the functions because the JSON code needs them when the templates are
 * instantiated. Errors reported by GraphQL take precedence over data in the same answer.
 */
#include "kvt_cli_shared/gql/add_personal_access_token.hpp"

#include "decode/bounded_quote.hpp"
#include "json/json.hpp"
#include "kw_api_types/gql_api_client/gql_api_client.hpp"
#include "kw_api_types/shared/graphql.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

namespace kvt::kvt_cli_shared {
namespace {

// The "data" object of the answer, with one member named after the mutation.
struct ResponseData {
  AddedPersonalAccessToken token;
};

// Wraps the input so that it is written under "input", the variable the mutation declares as
// $input.
struct Variables {
  AddPersonalAccessTokenInput input;
};

}  // namespace
}  // namespace kvt::kvt_cli_shared

template <>
struct kvt::records::RecordOf<kvt::kvt_cli_shared::AddedPersonalAccessToken> {
  using T = kvt::kvt_cli_shared::AddedPersonalAccessToken;
  static constexpr std::string_view name = "AddPersonalAccessTokenAddPersonalAccessToken";
  // Other keys in the answer are passed over, so additions by the platform do not break the read.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // An answer without id or name fails to read. One without value is accepted and leaves the
  // optional empty, so callers have to check it.
  static constexpr auto fields = std::tuple{
      field<&T::id>("id").required(),
      field<&T::name>("name").required(),
      field<&T::value>("value").defaulted(),
  };
};

// The mutation's input; a missing description is sent as null.
template <>
struct kvt::records::RecordOf<kvt::kvt_cli_shared::AddPersonalAccessTokenInput> {
  using T = kvt::kvt_cli_shared::AddPersonalAccessTokenInput;
  static constexpr std::string_view name = "AddPersonalAccessTokenInput";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;  // written, never read
  static constexpr auto fields = std::tuple{
      field<&T::description>("description").always_written(),
      field<&T::expires>("expires"),
      field<&T::name>("name"),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kvt_cli_shared::Variables> {
  using T = kvt::kvt_cli_shared::Variables;
  static constexpr std::string_view name = "Variables";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;  // written, never read
  static constexpr auto fields = std::tuple{field<&T::input>("input")};
};

template <>
struct kvt::records::RecordOf<kvt::kvt_cli_shared::ResponseData> {
  using T = kvt::kvt_cli_shared::ResponseData;
  static constexpr std::string_view name = "ResponseData";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The key must match the field selected in the mutation text. It is required, so a data object
  // without it is a read error.
  static constexpr auto fields = std::tuple{field<&T::token>("addPersonalAccessToken").required()};
};

namespace kvt::kvt_cli_shared {

namespace {

constexpr std::string_view kGqlTarget = "kvt_cli_shared::gql";
constexpr std::string_view kQualifiedName = "kvt_cli_shared::gql::api_mutation::AddPersonalAccessToken";

// Writes one line per error as path:line:column: message. With the path ["addPersonalAccessToken",
// 0] and the location 2, 3, the line starts with "addPersonalAccessToken/0:2:3: ". An error
// without a path shows "<query>" instead.
std::string error_lines(const std::vector<kw_api_types::GraphqlError>& errors) {
  std::string out;
  for (const auto& e : errors) {
    if (!out.empty()) out.push_back('\n');
    std::string path;
    if (e.path) {
      for (const auto& fragment : *e.path) {
        // A path step is either a field name or a list index. The slash added after it is trimmed
        // from the end once the path is complete.
        if (const auto* key = std::get_if<std::string>(&fragment)) path.append(*key);
        else path.append(std::to_string(std::get<std::int32_t>(fragment)));
        path.push_back('/');
      }
      while (!path.empty() && path.back() == '/') path.pop_back();
    } else {
      path = "<query>";
    }
    // Without a location the position is written as 0:0; with several, the first one is used.
    std::int32_t line = 0, column = 0;
    if (e.locations && !e.locations->empty()) {
      line = e.locations->front().line;
      column = e.locations->front().column;
    }
    out.append(path).append(":").append(std::to_string(line)).append(":").append(std::to_string(column));
    out.append(": ").append(e.message);
  }
  return out;
}

}  // namespace

std::string add_personal_access_token_body(const AddPersonalAccessTokenInput& input) {
  return kw_api_types::graphql_operation_body_of(Variables{input}, kAddPersonalAccessTokenMutation, "AddPersonalAccessToken");
}

result::Outcome<AddedPersonalAccessToken> add_personal_access_token_request(
    http::Runtime& rt, const kvt_client_auth::AuthenticatedClient& client, const std::string& graphql_url,
    const AddPersonalAccessTokenInput& input) {
  // A failure to get the headers ends the call before anything is sent, and its message gets this
  // lead.
  KVT_TRY_ASSIGN(token, result::with_lead("Unable to get auth token ", client.token_provider.get_headers(rt)));
  auto builder = kw_api_types::graphql_post(graphql_url, add_personal_access_token_body(input), token->headers,
                                            {.fallback_header = true});
  // Sent through the command-line client's middleware; the status is not looked at: a GraphQL
  // answer of any status is read.
  KVT_TRY_ASSIGN(request, builder.build());
  KVT_TRY_ASSIGN(answer, client.http_client.send(rt, std::move(request)));
  // Tested first so that the trace texts are not built when tracing is off.
  if (tracing::enabled()) {
    // Header values are left out with the body: either may carry a secret.
    std::string response = "Response { url: \"" + url::shown(answer.url) + "\", status: " + std::to_string(answer.status) + " }";
    tracing::event(tracing::Level::trace, kGqlTarget, "response for " + std::string(kQualifiedName),
                   {{"response", std::string_view(response)}});
    tracing::event(tracing::Level::trace, kGqlTarget, "text for " + std::string(kQualifiedName));
  }
  // "extensions" is taken unread, whatever it holds.
  KVT_TRY_ASSIGN(envelope, (kw_api_types::read_typed_response<ResponseData, json::Value>(answer.body)));
  // Any error fails the call, even when data came along with it. An empty error list counts as no
  // error, and the data is then looked at.
  if (envelope.errors && !envelope.errors->empty()) {
    return result::fail(result::Failure::exception(decode::bounded(error_lines(*envelope.errors))));
  }
  if (envelope.data) return std::move(envelope.data->token);
  // Reached when the answer was well formed but held neither errors nor data.
  return result::fail(result::Failure::exception("No graphql data was returned when there were no errors"));
}

}  // namespace kvt::kvt_cli_shared
