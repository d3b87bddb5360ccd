#include "kvt_client_auth/token_provider/sign_in_client.hpp"

#include "http/proxy.hpp"
#include "result/try.hpp"

namespace kvt::kvt_client_auth {

result::Outcome<http::Client> build_auth_http_client() {
  http::ClientConfig config;
  config.redirect = http::RedirectPolicy::none;
  KVT_TRY_ASSIGN(with_proxies, http::apply_proxy_settings(http::proxy_settings_from_env(), std::move(config)));
  KVT_TRY_ASSIGN(client, http::Client::build(std::move(with_proxies)));
  return std::move(client);
}

const result::Outcome<http::Client>& sign_in_http_client() {
  // A function-local static is built once even when several threads ask at the same time.
  static const result::Outcome<http::Client> client = build_auth_http_client();
  return client;
}

}  // namespace kvt::kvt_client_auth
