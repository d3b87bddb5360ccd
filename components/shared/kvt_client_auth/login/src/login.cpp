#include "kvt_client_auth/login/login_provider.hpp"

#include "result/try.hpp"
#include "kvt_client_auth/auth/client_id.hpp"
#include "kvt_client_auth/auth/token_file_provider.hpp"
#include "kvt_client_auth/config/service_url.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

namespace kvt::kvt_client_auth {

namespace {

ProviderError error(std::string text) { return ProviderError{std::move(text), {}, false}; }

// Whether the entry of the auth URL as stored now can sign a request: unexpired (or without an
// expiry) and a valid header value.
bool usable_now(http::Runtime& rt, const Config& config, std::string_view auth_url, const StoredTokenHooks& hooks) {
  auto entry = read_stored_entry(rt, config, auth_url);
  if (!entry) return false;
  if (entry->expiry && *entry->expiry < hooks.clock()) return false;
  return bearer_header({}, entry->access_token).has_value();
}

Result<std::string> service(const Config& config, std::string_view name) {
  auto url = service_url(config.effective_url(), name);
  if (!url) return std::unexpected(error(url.error().text()));
  return std::move(*url);
}

}  // namespace

Result<void> device_login(http::Runtime& rt, const Config& config, const LoginHooks& hooks) {
  // The call's one deadline, the wait for another sign-in included.
  const Timestamp deadline = add_seconds(hooks.flow.clock(), static_cast<std::uint64_t>(kPollDeadline.count()));
  KVT_TRY_ASSIGN(auth_url, service(config, "auth"));
  KVT_TRY_ASSIGN(app_url, service(config, "app"));
  if (tracing::enabled()) {
    std::string form = config.debug();
    tracing::event(tracing::Level::debug, kLoginTarget, "KVT config loaded",
                   {{"config", std::string_view(form)},
                    {"auth_url", std::string_view(url::shown(auth_url))},
                    {"app_url", std::string_view(url::shown(app_url))},
                    {"config_dir", std::string_view(config.config_dir)}});
  }
  auto client_id = fetch_client_id(rt, auth_url);
  if (!client_id) {
    ProviderError e = std::move(client_id.error());
    e.text = "Unable to get client id from " + url::shown(auth_url) + ". Check that your configured URL is correct.\n" + e.text;
    return std::unexpected(std::move(e));
  }
  auto device = device_config(auth_url, app_url, std::move(*client_id));
  if (!device) return std::unexpected(error(std::move(device.error().text)));
  if (tracing::enabled()) {
    std::string form = device->debug();
    tracing::event(tracing::Level::debug, kLoginTarget, "OAuth2 config loaded", {{"oauth_config", std::string_view(form)}});
  }
  // One sign-in at a time per token file and authorisation server: callers that ask at once
  // (threads sharing a context, processes sharing the file) wait here, and then use the sign-in
  // the first one stored rather than open a browser page each, or, in this process, end with its
  // failure rather than ask the user again. The wait ends at Ctrl-C like the token file's, and at
  // the call's deadline.
  bool expired = false;
  StoredTokenHooks waiting = hooks.stored;
  waiting.lock_pause = [&](http::Runtime& r, std::chrono::milliseconds pause) {
    if (deadline < hooks.flow.clock()) {
      expired = true;
      return false;
    }
    return hooks.stored.lock_pause ? hooks.stored.lock_pause(r, pause) : r.sleep(pause).has_value();
  };
  auto turn = lock_sign_in(rt, config, auth_url, waiting);
  if (!turn) {
    if (expired) return std::unexpected(device_code_expired());
    if (turn.error().interrupted) return std::unexpected(std::move(turn.error()));
    return std::unexpected(error("Unable to save token: " + turn.error().text));
  }
  if (turn->failed) return std::unexpected(std::move(*turn->failed));
  const TokenFileLock& sign_in = *turn->lock;
  if (usable_now(rt, config, auth_url, hooks.stored)) return {};
  // The callers that waited for this sign-in end with its failure, the user's refusal among them;
  // a signal ends this caller's call only.
  auto failed = [&](ProviderError e) -> Result<void> {
    if (!e.interrupted) sign_in.share_failure(e);
    return std::unexpected(std::move(e));
  };
  if (deadline < hooks.flow.clock()) return failed(device_code_expired());
  DeviceFlowHooks flow = hooks.flow;
  flow.deadline = deadline;
  auto token = run_device_flow(rt, *device, flow);
  if (!token) return failed(std::move(token.error()));
  if (auto stored = store_token(stored_token_from_response(*token, hooks.stored.clock()), config, auth_url, rt, hooks.stored);
      !stored) {
    if (stored.error().interrupted) return std::unexpected(std::move(stored.error()));
    return failed(error("Unable to save token: " + stored.error().text));
  }
  return {};
}

Result<TokenRef> login_and_fetch_token(http::Runtime& rt, const Config& config, const LoginHooks& hooks) {
  KVT_TRY_ASSIGN(auth_url, service(config, "auth"));
  if (tracing::enabled()) tracing::event(tracing::Level::trace, kTokenProviderTarget, "Trying login to " + url::shown(auth_url));
  KVT_TRY(device_login(rt, config, hooks));
  KVT_TRY_ASSIGN(entry, load_or_refresh_stored_token(rt, config, hooks.stored));
  if (!entry) return std::unexpected(error("Unable to load auth token"));
  KVT_TRY_ASSIGN(token, provider_token_of(*entry, hooks.stored.clock));
  if (!holds_entry(config, auth_url, *entry)) KVT_TRY(store_token(std::move(*entry), config, auth_url, rt, hooks.stored));
  return token;
}

TokenProvider login_provider(std::shared_ptr<const Config> config, LoginHooks hooks) {
  return TokenProvider::make([config = std::move(config), hooks = std::move(hooks)]() -> PendingFetch {
    return [config, hooks](http::Runtime& rt) { return login_and_fetch_token(rt, *config, hooks); };
  });
}

}  // namespace kvt::kvt_client_auth
