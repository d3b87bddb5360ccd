#pragma once
// The kit is a public OAuth client that does not carry its client id: it asks the authorisation
// server for it.
#include <string>
#include <string_view>

#include "http/runtime.hpp"
#include "kvt_client_auth/token_provider/token.hpp"

namespace kvt::kvt_client_auth {

inline constexpr std::string_view kAuthTarget = "kvt_client_auth::auth";

// GET <auth_url>/oauth2/device/clientid over the sign-in client; the body, as received, is the id.
[[nodiscard]] Result<std::string> fetch_client_id(http::Runtime& rt, std::string_view auth_url);

// The same over a given client.
[[nodiscard]] Result<std::string> fetch_client_id(http::Runtime& rt, const http::Client& client, std::string_view auth_url);

// A body as text: its byte-order mark, else the Content-Type's charset, else UTF-8; bytes that do
// not decode become U+FFFD.
[[nodiscard]] std::string body_text(std::string_view body, std::string_view content_type);

}  // namespace kvt::kvt_client_auth
