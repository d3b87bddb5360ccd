/*
 * Posts a form to an OAuth server and turns the answer into a typed record or an OAuthError. Both
 * request functions run through the exchange template, which builds and sends the request, sorts
 * the answer by status, content type and body, and reads its JSON into the record asked for. The
 * OAuthError members then inspect the kind of failure that exchange chose: display gives a short
 * text, debug adds the underlying cause, and code and is_interrupted let a caller decide how to go
 * on.
 */
#include "kvt_client_auth/auth/oauth.hpp"

#include <algorithm>
#include <cctype>

#include "decode/bounded_quote.hpp"
#include "json/json.hpp"
#include "result/overloaded.hpp"

// An answer that lacks a required field ends as oauth_error::Parse in exchange. The address is
// also accepted under the key verification_url, and keys not listed here are skipped.
template <>
struct kvt::records::RecordOf<kvt::kvt_client_auth::DeviceAuthorizationResponse> {
  using T = kvt::kvt_client_auth::DeviceAuthorizationResponse;
  static constexpr std::string_view name = "DeviceAuthorizationResponse";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::device_code>("device_code").required(),
      field<&T::user_code>("user_code").required(),
      field<&T::verification_uri>("verification_uri").required().alias("verification_url"),
      field<&T::verification_uri_complete>("verification_uri_complete").optional(),
      field<&T::expires_in>("expires_in").required(),
      field<&T::interval>("interval").optional(),
  };
};

// Only `error` is required: a JSON error body without it becomes a Parse error, for which code()
// is empty.
template <>
struct kvt::records::RecordOf<kvt::kvt_client_auth::OAuthErrorResponse> {
  using T = kvt::kvt_client_auth::OAuthErrorResponse;
  static constexpr std::string_view name = "ErrorResponse";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::error>("error").required(),
      field<&T::error_description>("error_description").optional(),
      field<&T::error_uri>("error_uri").optional(),
  };
};

namespace kvt::kvt_client_auth {

namespace {

constexpr std::string_view kJson = "application/json";

// Compares the prefix only, so "Application/JSON; charset=utf-8" passes. Only the header's side is
// lowered, so kJson must stay lower case. The size check keeps std::equal from reading past the
// end of `type`.
bool is_json_type(std::string_view type) {
  if (type.size() < kJson.size()) return false;
  return std::equal(kJson.begin(), kJson.end(), type.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

template <class T>
OAuthResult<T> exchange(http::Runtime& rt, const http::Client& client, const std::string& url, const Form& form) {
  http::RequestBuilder builder("POST", url);
  builder.header("Accept", std::string(kJson)).form(form);
  auto request = builder.build();
  if (!request) return std::unexpected(OAuthError(oauth_error::Request{std::move(request.error())}));
  auto answer = rt.send(client, std::move(*request));
  if (!answer) return std::unexpected(OAuthError(oauth_error::Request{std::move(answer.error())}));
  // Any status but 200, even another 2xx, is read as an error record. A 400 with
  // {"error":"slow_down"} becomes a ServerResponse whose code() is "slow_down"; a body that is not
  // such JSON becomes Parse.
  if (answer->status != 200) {
    if (answer->body.empty()) return std::unexpected(OAuthError(oauth_error::Other{"server returned empty error response"}));
    auto error = json::from_text<OAuthErrorResponse>(answer->body);
    if (!error) return std::unexpected(OAuthError(oauth_error::Parse{error.error().display()}));
    return std::unexpected(OAuthError(oauth_error::ServerResponse{std::move(*error)}));
  }
  // A missing Content-Type is accepted; only one that is present and names another type is
  // refused. Error answers are parsed above without this check.
  if (auto type = answer->headers.get("content-type"); type && !is_json_type(*type)) {
    return std::unexpected(OAuthError(oauth_error::Other{"unexpected response Content-Type: " + std::string(*type) +
                                                         ", should be `" + std::string(kJson) + "`"}));
  }
  if (answer->body.empty()) return std::unexpected(OAuthError(oauth_error::Other{"server returned empty response body"}));
  auto value = json::from_text<T>(answer->body);
  if (!value) return std::unexpected(OAuthError(oauth_error::Parse{value.error().display()}));
  return std::move(*value);
}

}  // namespace

std::string OAuthError::display() const {
  return std::visit(result::Overloaded{
                        // The server's own words, quoted up to the bound that holds for every answer.
                        [](const oauth_error::ServerResponse& e) {
                          // The parts are joined before the bound is applied, so they share one
                          // limit: "invalid_grant" with the description "expired" gives
                          // "invalid_grant: expired".
                          std::string said = e.response.error;
                          if (e.response.error_description) said.append(": ").append(*e.response.error_description);
                          if (e.response.error_uri) said.append(" (see ").append(*e.response.error_uri).append(")");
                          return "Server returned error response: " + decode::bounded(said);
                        },
                        [](const oauth_error::Request&) { return std::string("Request failed"); },
                        [](const oauth_error::Parse&) { return std::string("Failed to parse server response"); },
                        [](const oauth_error::Other& e) { return "Other error: " + e.text; },
                    },
                    static_cast<const variant&>(*this));
}

// Adds the cause that display() leaves out for Request and Parse; the other two kinds already
// carry their text there.
std::string OAuthError::debug() const {
  if (const auto* r = std::get_if<oauth_error::Request>(this)) return display() + ": " + r->source.debug();
  if (const auto* p = std::get_if<oauth_error::Parse>(this)) return display() + ": " + p->cause;
  return display();
}

// Lets a caller such as refresh pass an interruption up instead of treating it as a failed
// exchange.
bool OAuthError::is_interrupted() const {
  const auto* r = std::get_if<oauth_error::Request>(this);
  return r != nullptr && r->source.is_interrupted();
}

// The view points into this error, so it must not outlive it. Kinds other than ServerResponse give
// an empty view.
std::string_view OAuthError::code() const {
  const auto* s = std::get_if<oauth_error::ServerResponse>(this);
  return s ? std::string_view(s->response.error) : std::string_view();
}

OAuthResult<TokenResponse> request_token(http::Runtime& rt, const http::Client& client, const std::string& url,
                                         const Form& form) {
  return exchange<TokenResponse>(rt, client, url, form);
}

OAuthResult<DeviceAuthorizationResponse> request_device_authorization(http::Runtime& rt, const http::Client& client,
                                                                      const std::string& url, const Form& form) {
  return exchange<DeviceAuthorizationResponse>(rt, client, url, form);
}

}  // namespace kvt::kvt_client_auth
