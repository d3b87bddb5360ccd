#pragma once
// One run of the OAuth 2.0 device authorization grant (RFC 8628) against the platform's
// authorisation server: ask for a device code, open the user's browser at the verification page,
// poll the token endpoint until the user has signed in there (at most 300 seconds).
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/runtime.hpp"
#include "kvt_client_auth/auth/oauth.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"
#include "url/url.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_client_auth {

inline constexpr std::string_view kLoginTarget = "kvt_client_auth::login";
inline constexpr std::chrono::seconds kPollDeadline{300};
inline constexpr std::chrono::seconds kDefaultPollInterval{5};
inline constexpr std::chrono::seconds kSlowDownStep{5};
inline constexpr std::chrono::seconds kTransportRetryCap{10};

struct DeviceConfig {
  std::string client_id;
  url::Url device_auth_url;
  url::Url token_url;
  url::Url auth_url;
  std::vector<std::string> scopes;
  url::Url redirect_url;

  // `DeviceConfig { client_id: "...", device_auth_url: "...", ... }`: nothing secret in it.
  [[nodiscard]] std::string debug() const;
};

// The endpoints below `auth_url` (appended as they are) and the studio page at `app_url`; the
// first address that does not parse fails with the URL parser's text.
[[nodiscard]] result::Outcome<DeviceConfig> device_config(std::string_view auth_url, std::string_view app_url,
                                                                     std::string client_id);

// How the flow tells the time, waits and opens the browser; tests replace them.
struct DeviceFlowHooks {
  Clock clock = wall_clock_now;
  // When the polling ends at the latest; none: kPollDeadline after the browser step. A sign-in
  // that waited for another one gives its own call's deadline, so that no caller waits longer.
  std::optional<Timestamp> deadline;
  // Waits on the runtime's timer (a signal ends the wait); empty: Runtime::sleep.
  std::function<http::Result<void>(http::Runtime&, std::chrono::milliseconds)> sleep;
  // Opens the verification page; empty: launch_browser.
  std::function<result::Outcome<void>(const std::string&)> open_browser;
};

// The flow's end at its deadline: the server's "expired_token" error with its text.
[[nodiscard]] ProviderError device_code_expired();

[[nodiscard]] Result<TokenResponse> run_device_flow(http::Runtime& rt, const DeviceConfig& config,
                                                    const DeviceFlowHooks& hooks = {});

// Starts the system's URL opener with the verification address and does not wait for it: `open`
// from the search path, or `xdg-open` where there is no `open` (Linux desktops). Only an absolute
// http or https URL is opened (in its parsed form); any other text fails as a missing opener does.
[[nodiscard]] result::Outcome<void> launch_browser(const std::string& verification_uri);

}  // namespace kvt::kvt_client_auth
