#pragma once
// The command-line side's authenticated client: the per-user configuration, the environment's
// providers in a chain (no interactive login: it never opens a browser) and an HTTP client whose
// only middleware is that chain.
#include <expected>
#include <optional>
#include <string>

#include "http/middleware.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_client_auth {

struct AuthenticatedClient {
  // `url` is the API URL the caller addresses (taken as stored, not through effective_url).
  Config config;
  TokenProvider token_provider;
  http::MiddlewareClient http_client;
};

// Loads the configuration (defaults placed at `config_path` when it cannot be loaded), applies the
// URL override, and builds the chain and the client. Its token-file provider keys the stored
// token by `url`, the address the client's requests go to (none when none is stored for it),
// whatever mesh the configuration names as its default. Fails only when the HTTP client cannot be
// built (an unreadable proxy variable), with that reason.
[[nodiscard]] result::Outcome<AuthenticatedClient> authenticated_client_from_config(
    const std::optional<std::string>& config_path, const std::optional<std::string>& url_override);

}  // namespace kvt::kvt_client_auth
