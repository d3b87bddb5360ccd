#pragma once
// The interactive login: when nothing else signs a request, the user signs in in the browser
// (device flow), the tokens go into tokens.json, and the request carries the stored access token.
// Nothing is written to standard output or error: the browser is the only way to the user.
#include <memory>

#include "kvt_client_auth/auth/token_file.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "kvt_client_auth/login/device_flow.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"

namespace kvt::kvt_client_auth {

struct LoginHooks {
  DeviceFlowHooks flow;
  StoredTokenHooks stored;
};

// Signs the user in and stores the tokens under the configuration's auth URL. One sign-in runs at
// a time per token file and auth URL: a caller that finds, once its turn comes, a usable entry
// stored for the auth URL (by the sign-in it waited for) takes that one and opens no browser; a
// caller that waited for a sign-in of this process that failed ends with that failure. The call
// ends within kPollDeadline of its start, its wait for another sign-in included.
[[nodiscard]] Result<void> device_login(http::Runtime& rt, const Config& config, const LoginHooks& hooks = {});

// One fetch of the login provider: a sign-in, then the stored token as a bearer header.
[[nodiscard]] Result<TokenRef> login_and_fetch_token(http::Runtime& rt, const Config& config, const LoginHooks& hooks = {});

// Signs in on its first use and again whenever its token has expired.
[[nodiscard]] TokenProvider login_provider(std::shared_ptr<const Config> config, LoginHooks hooks = {});

}  // namespace kvt::kvt_client_auth
