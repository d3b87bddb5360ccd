#pragma once
// The fake authorisation server of the shared fake platform, a temporary configuration directory
// whose API URL points at it, and the sign-in client without proxies.
#include <cstdlib>
#include <string>

#include "fake_server.hpp"
#include "http/runtime.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "temp_home.hpp"

namespace kvt::kvt_client_auth::testing {

using http::testing::FakeServer;


// POSTs `body` to a control endpoint of the fake server.
inline void control(std::string_view path, std::string body) {
  http::Runtime rt;
  auto client = http::Client::build({}).value();
  http::RequestBuilder b("POST", FakeServer::shared().url(path));
  b.body(std::move(body));
  (void)rt.send(client, b.build().value());
}

class AuthServer {
 public:
  AuthServer() { FakeServer::shared().reset(); }
  // Merges settings into the fake authorisation server's behaviour (OAUTH_DEFAULTS).
  void set(std::string json) const { control("/_oauth", std::move(json)); }
  [[nodiscard]] const FakeServer& server() const { return FakeServer::shared(); }
  // A configuration in `dir` whose API URL is <server>/api/<scenario>: its auth URL is
  // <server>/auth/<scenario>.
  [[nodiscard]] Config config(const std::string& dir, std::string_view scenario = "s") const {
    Config c = Config::make_default();
    c.url = FakeServer::shared().url("/api/" + std::string(scenario));
    c.config_dir = dir;
    return c;
  }
  [[nodiscard]] std::string auth_url(std::string_view scenario = "s") const {
    return FakeServer::shared().url("/auth/" + std::string(scenario));
  }
};

}  // namespace kvt::kvt_client_auth::testing
