#pragma once
// The platform endpoint. Inside the cluster every platform host is reached through one gateway
// (from the environment) by per-host address overrides; outside it the endpoint follows from the
// configured API URL.
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "http/client.hpp"
#include "result/failure.hpp"

namespace kvt::kw_api_types {

// The local development domain used when KVT_DOMAIN is not set.
inline constexpr std::string_view kDefaultDomain = "localhost";
inline constexpr std::uint16_t kDefaultGatewayPort = 8080;

struct InCluster {
  std::string domain;
  std::string graphql_url;
  std::vector<std::pair<std::string, http::SocketAddress>> resolve_overrides;
  http::SocketAddress gateway;
  bool single_domain = false;
};

struct External {
  std::string scheme;  // without "://"
  std::string domain;
  std::string graphql_url;
  bool single_domain = false;
};

struct EndpointContext : std::variant<InCluster, External> {
  using variant::variant;
  [[nodiscard]] const std::string& domain() const;
  [[nodiscard]] const std::string& graphql_url() const;
  [[nodiscard]] bool single_domain() const;
};

// single_domain: one host "kvt.<domain>" serving "/api/graphql"; otherwise "api.<domain>" (with
// "/graphql") and "dp.<domain>". Every host goes to the gateway.
[[nodiscard]] EndpointContext endpoint_for_domain(std::string domain, http::SocketAddress gateway, bool single_domain);

// From KVT_ENVOY_SERVICE_HOST (an IP address, required), KVT_ENVOY_SERVICE_PORT_HTTP (8080 unless
// a valid port), SINGLE_DOMAIN_ENABLED (exactly "true") and KVT_DOMAIN. A missing or unusable
// gateway host is an error, not a crash.
[[nodiscard]] result::Outcome<EndpointContext> endpoint_context_from_env();

// Parsing helpers of the environment values, exposed for their own tests.
[[nodiscard]] std::optional<http::SocketAddress> parse_ip_address(std::string_view text);
[[nodiscard]] std::uint16_t parse_gateway_port(const std::optional<std::string>& text);

}  // namespace kvt::kw_api_types
