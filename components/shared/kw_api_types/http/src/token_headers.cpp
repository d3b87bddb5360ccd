#include "kw_api_types/http/token_headers.hpp"

#include "http/status.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

namespace kvt::kw_api_types {

using tracing::Level;

namespace {
bool readable_authorization(std::string_view value) {
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    if (!((c >= 0x20 && c <= 0x7E) || c == '\t')) return false;
  }
  return true;
}
}  // namespace

std::expected<http::HeaderMap, ApiClientError> apply_token_headers(http::Runtime& rt,
                                                                  const kvt_client_auth::TokenProvider& provider) {
  auto token = provider.get_headers(rt);
  if (!token) {
    tracing::event(Level::error, kHttpTarget, "token provider failed", {{"error", std::string_view(token.error().text)}});
    return std::unexpected(ApiClientError(api_error::TokenProvider{std::move(token.error())}));
  }
  const http::HeaderMap& headers = (*token)->headers;
  if (tracing::enabled()) {
    std::string message = "Token provider returned " + std::to_string(headers.size()) + " headers";
    tracing::event(Level::debug, kHttpTarget, message);
    // Only whether the Authorization header is usable is logged, never any part of it.
    auto authorization = headers.get("authorization");
    if (authorization && readable_authorization(*authorization)) {
      tracing::event(Level::debug, kHttpTarget, "Injecting Authorization header");
    } else {
      tracing::event(Level::warn, kHttpTarget, "No authorization header found in token provider response!");
    }
  }
  return headers;
}

http::SendResult TokenAuthMiddleware::handle(http::Runtime& rt, http::Request request, const http::Next& next) const {
  auto headers = apply_token_headers(rt, provider_);
  if (!headers) {
    const ApiClientError& e = headers.error();
    return std::unexpected(http::SendError(http::MiddlewareError{e.display(), e.debug(), e.is_interrupted()}));
  }
  if (tracing::enabled()) {
    std::string shown_url = url::shown(request.url.href());
    tracing::event(Level::debug, kHttpTarget, "HTTP request",
                   {{"method", std::string_view(request.method)},
                    {"url", std::string_view(shown_url)},
                    {"headers", static_cast<std::uint64_t>(headers->size())}});
  }
  request.headers.merge_replacing(*headers);
  auto answer = next.run(rt, std::move(request));
  if (tracing::enabled()) {
    if (answer) {
      std::string status = http::status_text(answer->status);
      tracing::event(Level::debug, kHttpTarget, "HTTP response", {{"status", std::string_view(status)}});
    } else {
      std::string text = answer.error().display();
      tracing::event(Level::warn, kHttpTarget, "HTTP request failed", {{"error", std::string_view(text)}});
    }
  }
  return answer;
}

http::MiddlewareClient authenticated_http_client(const http::Client& client, kvt_client_auth::TokenProvider provider) {
  return http::MiddlewareClient(client, {std::make_shared<TokenAuthMiddleware>(std::move(provider))});
}

}  // namespace kvt::kw_api_types
