#pragma once
// The in-cluster sidecar as a token provider: GET the sidecar's URL, which answers
// {"access_token": ..., "expires_at": <ms since the epoch>} (or the same two values as an array);
// the token goes out as a bearer Authorization header until that instant.
#include <string>

#include "kvt_client_auth/token_provider/provider.hpp"

namespace kvt::kvt_client_auth {

[[nodiscard]] TokenProvider sidecar_provider(std::string url);

// One fetch, with an explicit HTTP client.
[[nodiscard]] Result<TokenRef> fetch_sidecar_token(http::Runtime& rt, const http::Client& client, const std::string& url);

}  // namespace kvt::kvt_client_auth
