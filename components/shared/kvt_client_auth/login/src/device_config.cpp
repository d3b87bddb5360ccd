/*
 * Builds the addresses and scopes one device sign-in needs, and renders them for diagnostics. Each
 * address is parsed up front, so run_device_flow receives only URLs that are already well formed.
 */
#include "kvt_client_auth/login/device_flow.hpp"

#include "decode/messages.hpp"
#include "result/try.hpp"
#include "url/url.hpp"

namespace kvt::kvt_client_auth {

namespace {

// Turns the parser's error type into the Outcome that device_config returns.
result::Outcome<url::Url> parse(std::string text) {
  KVT_TRY_ASSIGN(u, url::Url::parse(text));
  return std::move(u);
}

}  // namespace

result::Outcome<DeviceConfig> device_config(std::string_view auth_url, std::string_view app_url,
                                                       std::string client_id) {
  std::string base(auth_url);
  // The paths are plain text appended to the base, so a base ending in "/" would give
  // "//oauth2/device/code".
  KVT_TRY_ASSIGN(device, parse(base + "/oauth2/device/code"));
  KVT_TRY_ASSIGN(token, parse(base + "/oauth2/device/token"));
  KVT_TRY_ASSIGN(auth, parse(base + "/oauth2/auth"));
  KVT_TRY_ASSIGN(redirect, parse(std::string(app_url)));
  return DeviceConfig{std::move(client_id),
                      std::move(device),
                      std::move(token),
                      std::move(auth),
                      {"offline_access", "openid", "email", "profile"},
                      std::move(redirect)};
}

// URLs go through url::shown before quoting; scopes are comma-separated in their stored order.
std::string DeviceConfig::debug() const {
  std::string out = "DeviceConfig { client_id: " + decode::debug_quoted(client_id);
  out.append(", device_auth_url: ").append(decode::debug_quoted(url::shown(device_auth_url.href())));
  out.append(", token_url: ").append(decode::debug_quoted(url::shown(token_url.href())));
  out.append(", auth_url: ").append(decode::debug_quoted(url::shown(auth_url.href())));
  out.append(", scopes: [");
  for (std::size_t i = 0; i < scopes.size(); ++i) out.append(i ? ", " : "").append(decode::debug_quoted(scopes[i]));
  out.append("], redirect_url: ").append(decode::debug_quoted(url::shown(redirect_url.href()))).append(" }");
  return out;
}

}  // namespace kvt::kvt_client_auth
