#pragma once
// The token-file provider: signs requests with the token stored in tokens.json for the configured
// authorisation server, renewing it when it has expired and can be refreshed, and writing the
// entry back when that changes the file (see holds_entry).
#include <memory>

#include "kvt_client_auth/auth/token_file.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"

namespace kvt::kvt_client_auth {

inline constexpr std::string_view kTokenProviderTarget = "kvt_client_auth::token_provider";

// Reads nothing until its first fetch.
[[nodiscard]] TokenProvider token_file_provider(std::shared_ptr<const Config> config, StoredTokenHooks hooks = {});

// One fetch of that provider.
[[nodiscard]] Result<TokenRef> fetch_stored_token(http::Runtime& rt, const Config& config,
                                                  const StoredTokenHooks& hooks = {});

// The bearer provider token of a stored entry: expires at its expiry (the time of the fetch when
// it has none), in whole milliseconds.
[[nodiscard]] Result<TokenRef> provider_token_of(const SerdeToken& entry, Clock clock);

// The environment's providers for a configuration (client credentials, sidecar, KVT_TOKEN, the
// configured personal access token), ending with its token-file provider (with `hooks`).
[[nodiscard]] std::vector<TokenProvider> providers_for_config(const std::shared_ptr<const Config>& config,
                                                             StoredTokenHooks hooks = {});

}  // namespace kvt::kvt_client_auth
