#pragma once
// The OAuth 2.0 client-credentials grant as a token provider: each fetch is a complete new grant
// at the token endpoint, sent over the sign-in client; the access token goes out as a bearer
// Authorization header until `expires_in` (30 s when absent) has passed.
#include <string>
#include <utility>
#include <vector>

#include "kvt_client_auth/token_provider/provider.hpp"

namespace kvt::kvt_client_auth {

using FormParams = std::vector<std::pair<std::string, std::string>>;

[[nodiscard]] TokenProvider client_credentials_provider(std::string token_url, std::string client_secret,
                                                        std::string client_id, FormParams form);

// One fetch (what the provider's fetch function starts), with an explicit HTTP client.
[[nodiscard]] Result<TokenRef> fetch_client_credentials_token(http::Runtime& rt, const http::Client& client,
                                                              const std::string& token_url,
                                                              const std::string& client_secret,
                                                              const std::string& client_id, const FormParams& form);

}  // namespace kvt::kvt_client_auth
