#include "kvt_client_auth/auth/token_file_provider.hpp"

#include "kvt_client_auth/auth/rfc3339.hpp"
#include "kvt_client_auth/config/service_url.hpp"
#include "kvt_client_auth/token_provider/env_providers.hpp"
#include "result/try.hpp"
#include "tracing/tracing.hpp"

namespace kvt::kvt_client_auth {

Result<TokenRef> provider_token_of(const SerdeToken& entry, Clock clock) {
  KVT_TRY_ASSIGN(headers, bearer_header({}, entry.access_token));
  Timestamp expires_at = truncate_to_millis(entry.expiry ? *entry.expiry : clock());
  return std::make_shared<const ProviderToken>(ProviderToken{std::move(headers), expires_at});
}

Result<TokenRef> fetch_stored_token(http::Runtime& rt, const Config& config, const StoredTokenHooks& hooks) {
  if (tracing::enabled()) tracing::event(tracing::Level::trace, kTokenProviderTarget, "Trying auth token from " + config.config_dir);
  auto auth_url = service_url(config.effective_url(), "auth");
  if (!auth_url) return std::unexpected(ProviderError{auth_url.error().text(), {}, false});
  KVT_TRY_ASSIGN(entry, load_or_refresh_stored_token(rt, config, hooks));
  if (!entry) return std::unexpected(ProviderError{"Unable to get or renew token", {}, false});
  auto token = provider_token_of(*entry, hooks.clock);
  if (!token) return token;
  // Written back only when that changes the file (an entry found in the default directory's file
  // or under an old host key): a file only read is left as it is, its owner, mode and links with
  // it, and a read-only configuration directory with a valid token works.
  if (!holds_entry(config, *auth_url, *entry)) KVT_TRY(store_token(std::move(*entry), config, *auth_url, rt, hooks));
  return token;
}

TokenProvider token_file_provider(std::shared_ptr<const Config> config, StoredTokenHooks hooks) {
  return TokenProvider::make([config = std::move(config), hooks]() -> PendingFetch {
    return [config, hooks](http::Runtime& rt) { return fetch_stored_token(rt, *config, hooks); };
  });
}

std::vector<TokenProvider> providers_for_config(const std::shared_ptr<const Config>& config, StoredTokenHooks hooks) {
  return token_providers_from_env(config->personal_access_token, token_file_provider(config, std::move(hooks)));
}

}  // namespace kvt::kvt_client_auth
