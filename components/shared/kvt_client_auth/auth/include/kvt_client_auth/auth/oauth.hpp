#pragma once
// The OAuth 2.0 exchanges of the sign-in: a form POST to an authorisation-server endpoint and the
// reading of its answer (a token response, the device authorization response, or an error
// object), with the failure texts users read. No client secret and no Authorization header are
// ever sent: the kit is a public client.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "http/client.hpp"
#include "http/runtime.hpp"
#include "kvt_client_auth/token_provider/token_response.hpp"

namespace kvt::kvt_client_auth {

// RFC 8628 section 3.2.
struct DeviceAuthorizationResponse {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  std::optional<std::string> verification_uri_complete;
  std::uint64_t expires_in = 0;
  std::optional<std::uint64_t> interval;
};

// RFC 6749 section 5.2.
struct OAuthErrorResponse {
  std::string error;
  std::optional<std::string> error_description;
  std::optional<std::string> error_uri;
};

namespace oauth_error {
struct ServerResponse {
  OAuthErrorResponse response;
};
// No HTTP answer: the transport's own error is kept for diagnostics only.
struct Request {
  http::Error source;
};
struct Parse {
  std::string cause;
};
struct Other {
  std::string text;
};
}  // namespace oauth_error

struct OAuthError : std::variant<oauth_error::ServerResponse, oauth_error::Request, oauth_error::Parse, oauth_error::Other> {
  using variant::variant;
  // "Server returned error response: code: description (see uri)", "Request failed",
  // "Failed to parse server response", "Other error: ...".
  [[nodiscard]] std::string display() const;
  // The display text and the cause (a transport or reader message), never a token.
  [[nodiscard]] std::string debug() const;
  [[nodiscard]] bool is_transport() const { return std::holds_alternative<oauth_error::Request>(*this); }
  [[nodiscard]] bool is_interrupted() const;
  // The error code of a server error object, else empty.
  [[nodiscard]] std::string_view code() const;
};

template <class T>
using OAuthResult = std::expected<T, OAuthError>;

using Form = std::vector<std::pair<std::string, std::string>>;

// POST `form` to `url` asking for JSON, and read a token response.
[[nodiscard]] OAuthResult<TokenResponse> request_token(http::Runtime& rt, const http::Client& client,
                                                       const std::string& url, const Form& form);

// POST `form` to `url` asking for JSON, and read a device authorization response.
[[nodiscard]] OAuthResult<DeviceAuthorizationResponse> request_device_authorization(http::Runtime& rt,
                                                                                    const http::Client& client,
                                                                                    const std::string& url,
                                                                                    const Form& form);

}  // namespace kvt::kvt_client_auth
