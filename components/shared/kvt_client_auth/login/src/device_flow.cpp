/*
 * Runs one device sign-in from start to finish on the calling thread. It requests a device code,
 * opens the verification page, then polls the token endpoint until a token, a final error, a
 * signal or the deadline ends the loop. The polling interval is the only state that changes
 * between rounds, and the hooks stand in for clock, sleep and browser.
 */
#include "kvt_client_auth/login/device_flow.hpp"

#include <algorithm>

#include "kvt_client_auth/token_provider/sign_in_client.hpp"
#include "tracing/tracing.hpp"

namespace kvt::kvt_client_auth {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Milliseconds from `a` to `b` (negative when `b` lies before `a`).
std::int64_t millis_between(Timestamp a, Timestamp b) {
  // From 10 s 900,000,000 ns to 12 s 100,000,000 ns this is 2000 - 800 = 1200; the nanosecond part
  // may be negative.
  return (b.seconds - a.seconds) * 1000 + (b.nanos - a.nanos) / 1'000'000;
}

ProviderError failure(const OAuthError& e) { return ProviderError{e.display(), e.debug(), e.is_interrupted()}; }

}  // namespace

ProviderError device_code_expired() {
  return ProviderError{
      OAuthError(oauth_error::ServerResponse{{"expired_token", "This device code has expired.", std::nullopt}}).display(),
      {},
      false};
}

Result<TokenResponse> run_device_flow(http::Runtime& rt, const DeviceConfig& config, const DeviceFlowHooks& hooks) {
  if (tracing::enabled()) tracing::event(tracing::Level::debug, kLoginTarget, "starting device auth flow");
  const auto& client = sign_in_http_client();
  if (!client) return std::unexpected(ProviderError{client.error().text, {}, false});

  // Scopes travel as one space-separated string.
  std::string scope;
  for (const auto& s : config.scopes) scope.append(scope.empty() ? "" : " ").append(s);
  auto device = request_device_authorization(rt, *client, config.device_auth_url.href(),
                                             {{"scope", scope}, {"client_id", config.client_id}});
  if (!device) return std::unexpected(failure(device.error()));

  auto opened = hooks.open_browser ? hooks.open_browser(device->verification_uri) : launch_browser(device->verification_uri);
  if (!opened) return std::unexpected(ProviderError{std::move(opened.error().text), {}, false});

  // A server's interval is taken as given, but no wait ever reaches past the deadline.
  Timestamp deadline =
      hooks.deadline ? *hooks.deadline : add_seconds(hooks.clock(), static_cast<std::uint64_t>(kPollDeadline.count()));
  std::uint64_t interval = device->interval.value_or(static_cast<std::uint64_t>(kDefaultPollInterval.count()));
  const Form poll{{"grant_type", "urn:ietf:params:oauth:grant-type:device_code"},
                  {"device_code", device->device_code},
                  {"client_id", config.client_id}};
  // The first poll goes out at once; waiting happens only after an unsuccessful answer.
  for (;;) {
    if (deadline < hooks.clock()) return std::unexpected(device_code_expired());
    auto token = request_token(rt, *client, config.token_url.href(), poll);
    if (token) return std::move(*token);
    const OAuthError& e = token.error();
    // Comes before the retry branches so that a signal ends the sign-in instead of counting as one
    // more failed attempt.
    if (e.is_interrupted()) return std::unexpected(failure(e));
    // Pending is the normal answer while the user is still signing in: the interval stays as it
    // is.
    if (e.code() == "authorization_pending") {
    } else if (e.code() == "slow_down") {
      // The increase lasts for all later rounds: 5 s becomes 10, then 15.
      interval += static_cast<std::uint64_t>(kSlowDownStep.count());
    } else if (e.is_transport()) {
      // From the default 5 s the first transport error gives 10 s, and further ones stay there.
      interval = std::min<std::uint64_t>(interval * 2, static_cast<std::uint64_t>(kTransportRetryCap.count()));
    } else {
      return std::unexpected(failure(e));
    }
    // millis_between drops fractions and the deadline test is strict, so the extra millisecond
    // makes a shortened wait end past the deadline. With 2000 ms left and a 5 s interval the wait
    // is 2001 ms, and the next round reports expiry.
    std::int64_t left = millis_between(hooks.clock(), deadline) + 1;
    // The interval is capped before multiplying so that a huge value from the server cannot
    // overflow the signed milliseconds.
    std::int64_t wait = static_cast<std::int64_t>(std::min<std::uint64_t>(interval, 1'000'000)) * 1000;
    // A deadline already passed makes `left` negative; the wait is then 0.
    wait = std::max<std::int64_t>(0, std::min(wait, left));
    auto slept = hooks.sleep ? hooks.sleep(rt, milliseconds(wait)) : rt.sleep(milliseconds(wait));
    if (!slept) return std::unexpected(ProviderError::from(slept.error()));
  }
}

}  // namespace kvt::kvt_client_auth
