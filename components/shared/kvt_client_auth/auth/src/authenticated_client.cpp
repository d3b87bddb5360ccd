#include "kvt_client_auth/auth/authenticated_client.hpp"

#include <memory>

#include "http/proxy.hpp"
#include "kvt_client_auth/auth/token_file_provider.hpp"
#include "kvt_client_auth/token_provider/chain.hpp"
#include "result/try.hpp"

namespace kvt::kvt_client_auth {

result::Outcome<AuthenticatedClient> authenticated_client_from_config(
    const std::optional<std::string>& config_path, const std::optional<std::string>& url_override) {
  auto loaded = load_config(config_path);
  Config config = loaded ? std::move(*loaded) : Config::default_for(config_path);
  if (url_override) config.url = *url_override;
  // A stored sign-in goes only to the platform whose authorisation server issued it: the token
  // file is read under the address the requests go to, `url`, never the default mesh's.
  Config addressed = config;
  addressed.default_mesh.reset();
  auto shared = std::make_shared<const Config>(std::move(addressed));
  KVT_TRY_ASSIGN(chain, make_token_provider_chain(providers_for_config(shared)));
  KVT_TRY_ASSIGN(settings, http::apply_proxy_settings(http::proxy_settings_from_env(), http::ClientConfig{}));
  KVT_TRY_ASSIGN(client, http::Client::build(std::move(settings)));
  http::MiddlewareClient middleware(std::move(client), {provider_middleware(chain)});
  return AuthenticatedClient{std::move(config), std::move(chain), std::move(middleware)};
}

}  // namespace kvt::kvt_client_auth
