#pragma once
// Creating personal access tokens: one described by a name, a description and an expiry, and any
// number described in YAML or JSON token files; one AddPersonalAccessToken mutation per token.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/runtime.hpp"
#include "kvt_cli_shared/personal_access_token/expiry.hpp"
#include "kvt_client_auth/auth/authenticated_client.hpp"
#include "yaml_schemas/versions/v20250502/personal_access_token/personal_access_token_request.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_cli_shared {

using yaml_schemas::versions::v20250502::personal_access_token::PersonalAccessTokenSpec;

struct AccessTokenConfig {
  std::optional<std::vector<std::string>> files;
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> expires;
};

// (name, value) of each created token, in order. The values are secrets: shown once, never logged.
using CreatedTokens = std::vector<std::pair<std::string, std::string>>;

// Appends the records of every document of `text` (a mapping, or a sequence of mappings).
[[nodiscard]] result::Outcome<void> parse_personal_access_tokens(std::string_view text,
                                                                            std::vector<PersonalAccessTokenSpec>& out);

// The records a request describes: the one of its fields first, then those of its files.
[[nodiscard]] result::Outcome<std::vector<PersonalAccessTokenSpec>> personal_access_token_records(
    const AccessTokenConfig& config, const ExpiryOptions& options = {});

[[nodiscard]] result::Outcome<CreatedTokens> add_personal_access_tokens(
    http::Runtime& rt, const kvt_client_auth::AuthenticatedClient& client, const AccessTokenConfig& config,
    const ExpiryOptions& options = {});

}  // namespace kvt::kvt_cli_shared
