#pragma once
// Proxies named by the environment: https_proxy / HTTPS_PROXY, http_proxy / HTTP_PROXY and
// no_proxy / NO_PROXY. The lower-case variable wins when it is set at all (even empty); an empty
// value turns that setting off.
#include <expected>
#include <optional>
#include <string>

#include "http/client.hpp"
#include "result/failure.hpp"

namespace kvt::http {

struct ProxySettings {
  std::optional<std::string> https_proxy;
  std::optional<std::string> http_proxy;
  std::optional<std::string> no_proxy;
};

[[nodiscard]] ProxySettings proxy_settings_from_env();

// Adds the proxies to the configuration, or fails with "Invalid HTTPS proxy: ..." /
// "Invalid HTTP proxy: ..." followed by the client's error text.
[[nodiscard]] result::Outcome<ClientConfig> apply_proxy_settings(const ProxySettings& settings, ClientConfig config);

}  // namespace kvt::http
