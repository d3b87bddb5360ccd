/*
 * Turns the environment and the configured personal access token into a list whose order is the
 * order of preference once it is handed to a chain. A source that is not set adds no entry.
 */
#include "kvt_client_auth/token_provider/env_providers.hpp"

#include "environment/environment.hpp"
#include "kvt_client_auth/token_provider/client_credentials.hpp"
#include "kvt_client_auth/token_provider/sidecar.hpp"

namespace kvt::kvt_client_auth {

std::vector<TokenProvider> token_providers_from_env(const std::optional<std::string>& personal_access_token,
                                                    TokenProvider token_file_provider) {
  auto env = environment::snapshot();
  std::vector<TokenProvider> out;
  auto id = environment::var("KVT_CLIENT_ID");
  auto secret = environment::var("KVT_CLIENT_SECRET");
  auto url = environment::var("KVT_TOKEN_URL");
  // Tested for presence alone; if one of the three is missing, the other two are ignored without
  // an error.
  if (id && secret && url) {
    out.push_back(client_credentials_provider(std::move(*url), std::move(*secret), std::move(*id),
                                              {{"grant_type", "client_credentials"}}));
  }
  if (auto it = env.find("KVT_JUPYTER_AUTH_URL"); it != env.end()) out.push_back(sidecar_provider(it->second));
  if (auto it = env.find("KVT_TOKEN"); it != env.end()) {
    // A value that cannot be sent as a header, such as one with a line break, is skipped silently.
    if (auto p = static_token_provider(it->second)) out.push_back(std::move(*p));
  }
  if (personal_access_token) {
    if (auto p = static_token_provider(*personal_access_token)) out.push_back(std::move(*p));
  }
  out.push_back(std::move(token_file_provider));
  return out;
}

}  // namespace kvt::kvt_client_auth
