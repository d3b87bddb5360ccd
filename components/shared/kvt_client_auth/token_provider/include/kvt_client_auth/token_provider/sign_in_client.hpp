#pragma once
// The one HTTP client of every sign-in exchange: built once per process, on first use, with the
// proxies the environment names then; it never follows redirects.
#include <expected>
#include <string>

#include "http/client.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_client_auth {

// A new client set up as above, or the reason it cannot be built ("Invalid HTTPS proxy: ...").
[[nodiscard]] result::Outcome<http::Client> build_auth_http_client();

// The shared client (built on the first call; a failure is kept and reported to every caller).
[[nodiscard]] const result::Outcome<http::Client>& sign_in_http_client();

}  // namespace kvt::kvt_client_auth
