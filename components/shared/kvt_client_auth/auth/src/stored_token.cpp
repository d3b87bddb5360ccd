// Reading the stored entry of the configured authorisation server, renewed when it has expired.
#include "kvt_client_auth/auth/token_file.hpp"

#include "kvt_client_auth/auth/client_id.hpp"
#include "kvt_client_auth/auth/rfc3339.hpp"
#include "kvt_client_auth/config/files.hpp"
#include "kvt_client_auth/config/service_url.hpp"
#include "kvt_client_auth/token_provider/sign_in_client.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

namespace kvt::kvt_client_auth {

namespace {

void debug(const std::string& message) {
  if (tracing::enabled()) tracing::event(tracing::Level::debug, kAuthTarget, message);
}

// The token map of the configuration's file, else of the default directory's file.
std::optional<TokenMap> read_map(const Config& config) {
  std::string path = join_path(config.config_dir, "tokens.json");
  auto text = read_file(path);
  if (!text) {
    debug("Unable to open file " + path + ". " + files::failure_text(text.error()));
    debug("Getting default file");
    auto dir = config_dir();
    if (!dir) {
      debug("Unable to get default config dir " + dir.error().text());
      return std::nullopt;
    }
    std::string fallback = join_path(*dir, "tokens.json");
    text = read_file(fallback);
    if (!text) {
      debug("Unable to open file " + fallback + ". " + files::failure_text(text.error()));
      return std::nullopt;
    }
  }
  auto map = read_tokens_json(*text);
  if (!map) {
    debug("Unable to deserialize json from " + path + ". " + map.error().text);
    return TokenMap{};
  }
  return std::move(*map);
}

std::optional<SerdeToken> find_entry(TokenMap& map, std::string_view auth_url) {
  if (auto key = token_key(auth_url)) {
    if (auto it = map.find(*key); it != map.end()) return std::move(it->second);
  }
  auto has_path = url_has_path(auth_url);
  if (!has_path || *has_path) return std::nullopt;
  auto host = host_key(auth_url);
  if (!host) return std::nullopt;
  if (auto it = map.find(*host); it != map.end()) return std::move(it->second);
  return std::nullopt;
}

}  // namespace

Result<std::optional<SerdeToken>> load_or_refresh_stored_token(http::Runtime& rt, const Config& config,
                                                               const StoredTokenHooks& hooks) {
  auto map = read_map(config);
  if (!map) return std::nullopt;
  auto auth_url = service_url(config.effective_url(), "auth");
  if (!auth_url) {
    debug(auth_url.error().text());
    return std::nullopt;
  }
  auto entry = find_entry(*map, *auth_url);
  if (!entry) return std::nullopt;
  if (!entry->expiry || !entry->refresh_token) return entry;
  if (!(*entry->expiry < hooks.clock())) return entry;

  debug("Refreshing token with expiry of " + format_utc_z(*entry->expiry));
  auto client_id = fetch_client_id(rt, *auth_url);
  if (!client_id) {
    if (client_id.error().interrupted) return std::unexpected(std::move(client_id.error()));
    debug("Unable to get client id " + client_id.error().text);
    return std::nullopt;
  }
  std::string endpoint = *auth_url + "/oauth2/token";
  if (auto u = url::Url::parse(endpoint); !u) {
    debug("Unable to create valid token url from " + url::shown(*auth_url) + ". " + std::string(url::message(u.error())));
    return std::nullopt;
  }
  const auto& client = sign_in_http_client();
  if (!client) {
    debug("Unable to exchange refresh token. " + client.error().text);
    return std::nullopt;
  }
  auto answer = request_token(rt, *client, endpoint,
                              {{"grant_type", "refresh_token"}, {"refresh_token", *entry->refresh_token},
                               {"client_id", *client_id}});
  if (!answer) {
    if (answer.error().is_interrupted()) return std::unexpected(ProviderError{"interrupted", {}, true});
    debug("Unable to exchange refresh token. " + answer.error().debug());
    return std::nullopt;
  }
  SerdeToken renewed = stored_token_from_response(*answer, hooks.clock());
  if (auto stored = store_token(renewed, config, *auth_url); !stored) {
    debug("Unable to save new token. " + stored.error().text);
    return std::nullopt;
  }
  return renewed;
}

}  // namespace kvt::kvt_client_auth
