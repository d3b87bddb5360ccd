/*
 * Asks the authorisation server for the client id with a single GET and hands back the decoded
 * body as the id. The overload without a client takes the sign-in client and passes it to the
 * other one, which does all the work.
 */
#include "kvt_client_auth/auth/client_id.hpp"

#include "http/body_text.hpp"
#include "kvt_client_auth/token_provider/sign_in_client.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

namespace kvt::kvt_client_auth {

// A byte-order mark chooses the character set of a client id over the Content-Type.
std::string body_text(std::string_view body, std::string_view content_type) {
  return http::body_text(body, content_type, http::ByteOrderMark::decides);
}

Result<std::string> fetch_client_id(http::Runtime& rt, const http::Client& client, std::string_view auth_url) {
  // Plain concatenation: an auth URL ending in "/" would give "//oauth2/device/clientid".
  std::string url = std::string(auth_url) + "/oauth2/device/clientid";
  std::string shown_url = kvt::url::shown(url);
  if (tracing::enabled()) tracing::event(tracing::Level::debug, kAuthTarget, "", {{"client_id_url", std::string_view(shown_url)}});
  http::RequestBuilder builder("GET", url);
  auto request = builder.build();
  // A request that cannot be built is not sent; its error takes the same path below as a failed
  // send.
  auto answer = request ? rt.send(client, std::move(*request)) : http::Result<http::Response>(std::unexpected(request.error()));
  if (!answer) {
    // Only the text is replaced, so whatever else the conversion took from the transport error
    // still reaches the caller.
    auto e = ProviderError::from(answer.error());
    e.text = "could not reach " + shown_url + ": " + answer.error().display();
    return std::unexpected(std::move(e));
  }
  // Checked before the body is read, so an error page is never returned as an id.
  if (auto status = answer->error_for_status(); !status) {
    return std::unexpected(
        ProviderError{"auth server returned error for " + shown_url + ": " + status.error().display(), {}, false});
  }
  std::string id = body_text(answer->body, answer->content_type());
  if (tracing::enabled()) tracing::event(tracing::Level::debug, kAuthTarget, "Client id received", {{"id", std::string_view(id)}});
  return id;
}

Result<std::string> fetch_client_id(http::Runtime& rt, std::string_view auth_url) {
  const auto& client = sign_in_http_client();
  if (!client) return std::unexpected(ProviderError{client.error().text, {}, false});
  return fetch_client_id(rt, *client, auth_url);
}

}  // namespace kvt::kvt_client_auth
