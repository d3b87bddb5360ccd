#include "kvt_client_auth/token_provider/sign_in_client.hpp"

#include "http/proxy.hpp"
#include "result/try.hpp"

namespace kvt::client_auth {

std::expected<http::Client, std::string> build_auth_http_client() {
  http::ClientConfig config;
  config.redirect = http::RedirectPolicy::none;
  KVT_TRY_ASSIGN(with_proxies, http::apply_proxy_settings(http::proxy_settings_from_env(), std::move(config)));
  auto client = http::Client::build(std::move(with_proxies));
  if (!client) return std::unexpected(client.error().display());
  return std::move(*client);
}

const std::expected<http::Client, std::string>& sign_in_http_client() {
  // A function-local static is built once even when several threads ask at the same time.
  static const std::expected<http::Client, std::string> client = build_auth_http_client();
  return client;
}

}  // namespace kvt::client_auth
