#pragma once
// The AddPersonalAccessToken mutation, sent with the command-line authenticated client.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "http/runtime.hpp"
#include "kvt_client_auth/auth/authenticated_client.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_cli_shared {

inline constexpr std::string_view kAddPersonalAccessTokenMutation =
    "mutation AddPersonalAccessToken($input: AddPersonalAccessTokenInput!) {\n"
    "  addPersonalAccessToken(input: $input) {\n"
    "    id\n"
    "    name\n"
    "    value\n"
    "  }\n"
    "}\n";

struct AddPersonalAccessTokenInput {
  std::optional<std::string> description;
  std::string expires;
  std::string name;
};

// The created token as the platform reports it; `value` is the secret.
struct AddedPersonalAccessToken {
  std::string id;
  std::string name;
  std::optional<std::string> value;
};

// {"variables":{"input":{"description":...,"expires":...,"name":...}},"query":...,"operationName":...}
[[nodiscard]] std::string add_personal_access_token_body(const AddPersonalAccessTokenInput& input);

// Sends the mutation; the error is the text users read (never the token).
[[nodiscard]] result::Outcome<AddedPersonalAccessToken> add_personal_access_token_request(
    http::Runtime& rt, const kvt_client_auth::AuthenticatedClient& client, const std::string& graphql_url,
    const AddPersonalAccessTokenInput& input);

}  // namespace kvt::kvt_cli_shared
