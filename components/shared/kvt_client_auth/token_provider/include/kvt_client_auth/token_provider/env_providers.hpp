#pragma once
// The providers the environment and the per-user configuration offer, in order: client
// credentials (KVT_CLIENT_ID, KVT_CLIENT_SECRET, KVT_TOKEN_URL), the sidecar
// (KVT_JUPYTER_AUTH_URL), a static token (KVT_TOKEN), the configured personal access token, and the
// token-file provider, always last. Building them reads nothing from disk and sends nothing.
#include <optional>
#include <string>
#include <vector>

#include "kvt_client_auth/token_provider/provider.hpp"

namespace kvt::kvt_client_auth {

[[nodiscard]] std::vector<TokenProvider> token_providers_from_env(const std::optional<std::string>& personal_access_token,
                                                                  TokenProvider token_file_provider);

}  // namespace kvt::kvt_client_auth
