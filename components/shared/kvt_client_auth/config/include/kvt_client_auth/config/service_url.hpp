#pragma once
// The sibling services of the platform API: "auth" (the authorisation server) and "app" (the
// studio) live where the API lives, with the `api` host label or `/api` path segment renamed.
#include <string>
#include <string_view>

#include "kvt_client_auth/config/config.hpp"

namespace kvt::kvt_client_auth {

// The URL of `service` beside the API at `api_url`. Only an `api` first host label or an `/api`
// path segment is renamed; any other URL is refused, so that secrets meant for the authorisation
// server never go to a host that merely contains the letters "api".
[[nodiscard]] ConfigResult<std::string> service_url(std::string_view api_url, std::string_view service);

// The API URL of a platform URL: an `/api` path stays (one trailing "/" removed), otherwise the
// host gains an "api." label (a host that has one is returned as given).
[[nodiscard]] ConfigResult<std::string> to_api_url(std::string_view url);

}  // namespace kvt::kvt_client_auth
