#pragma once
// Every platform request carries its provider's headers. apply_token_headers obtains them and
// logs what it found (never a value); TokenAuthMiddleware runs it before each request of a client
// and logs the exchange; authenticated_http_client builds such a client.
#include <expected>

#include "http/middleware.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"
#include "kw_api_types/shared/api_client_error.hpp"

namespace kvt::kw_api_types {

inline constexpr std::string_view kHttpTarget = "kw_api_types::http";

[[nodiscard]] std::expected<http::HeaderMap, ApiClientError> apply_token_headers(http::Runtime& rt,
                                                                                const kvt_client_auth::TokenProvider& provider);

class TokenAuthMiddleware final : public http::Middleware {
 public:
  explicit TokenAuthMiddleware(kvt_client_auth::TokenProvider provider) : provider_(std::move(provider)) {}
  [[nodiscard]] http::SendResult handle(http::Runtime& rt, http::Request request, const http::Next& next) const override;

 private:
  kvt_client_auth::TokenProvider provider_;
};

// A copy of `client` (sharing its connections) with one TokenAuthMiddleware holding `provider`.
[[nodiscard]] http::MiddlewareClient authenticated_http_client(const http::Client& client,
                                                               kvt_client_auth::TokenProvider provider);

// The platform client's send step: "HTTP Client send()", then the traced send with propagation.
[[nodiscard]] http::Result<http::Response> send_traced(http::Runtime& rt, const http::Client& client,
                                                       http::RequestBuilder builder, std::string_view operation_name);

}  // namespace kvt::kw_api_types
