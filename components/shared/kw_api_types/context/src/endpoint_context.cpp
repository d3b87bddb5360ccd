/*
 * Turns the gateway settings in the environment into an in-cluster endpoint, and reads the common
 * fields of either endpoint kind. endpoint_context_from_env parses the host, fills in the port and
 * passes both with the domain to endpoint_for_domain, which derives the URL and the address
 * overrides. Only the gateway host can make this fail; the other settings have fallbacks.
 */
#include "kw_api_types/context/endpoint_context.hpp"

#include <arpa/inet.h>

#include "environment/environment.hpp"

namespace kvt::kw_api_types {

// The lambda spells out its reference return type because plain deduction would yield a temporary
// copy and leave the caller a dangling reference. The result lives only as long as this context
// keeps its current alternative.
const std::string& EndpointContext::domain() const {
  return std::visit([](const auto& e) -> const std::string& { return e.domain; }, static_cast<const variant&>(*this));
}
const std::string& EndpointContext::graphql_url() const {
  return std::visit([](const auto& e) -> const std::string& { return e.graphql_url; }, static_cast<const variant&>(*this));
}
bool EndpointContext::single_domain() const {
  return std::visit([](const auto& e) { return e.single_domain; }, static_cast<const variant&>(*this));
}

EndpointContext endpoint_for_domain(std::string domain, http::SocketAddress gateway, bool single_domain) {
  InCluster out;
  if (single_domain) {
    std::string host = "kvt." + domain;
    out.graphql_url = "http://" + host + "/api/graphql";
    out.resolve_overrides.emplace_back(std::move(host), gateway);
  } else {
    out.graphql_url = "http://api." + domain + "/graphql";
    out.resolve_overrides.emplace_back("api." + domain, gateway);
    out.resolve_overrides.emplace_back("dp." + domain, gateway);
  }
  // Moved last, since the host names above are built from it; the gateway likewise is copied into
  // each override before its own move.
  out.domain = std::move(domain);
  out.gateway = std::move(gateway);
  out.single_domain = single_domain;
  return out;
}

std::optional<http::SocketAddress> parse_ip_address(std::string_view text) {
  std::string s(text);
  unsigned char buf[16];
  // inet_pton takes exactly the standard text forms: dotted decimal without leading zeros, and
  // IPv6 without brackets, port or zone.
  if (inet_pton(AF_INET, s.c_str(), buf) == 1) return http::SocketAddress{s, 0, false};
  if (inet_pton(AF_INET6, s.c_str(), buf) == 1) {
    char canonical[INET6_ADDRSTRLEN];
    // Writing the parsed bytes back gives one spelling per address, so "FD00:0::1" becomes
    // "fd00::1".
    inet_ntop(AF_INET6, buf, canonical, sizeof canonical);
    return http::SocketAddress{canonical, 0, true};
  }
  return std::nullopt;
}

std::uint16_t parse_gateway_port(const std::optional<std::string>& text) {
  if (!text) return kDefaultGatewayPort;
  std::string_view s = *text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return kDefaultGatewayPort;
  std::uint32_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return kDefaultGatewayPort;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after each digit keeps the value at 655359 or less before this test, so a long
    // digit string cannot wrap around. "65536" gives the default, while "0" is accepted as port 0.
    if (value > 65535) return kDefaultGatewayPort;
  }
  return static_cast<std::uint16_t>(value);
}

result::Outcome<EndpointContext> endpoint_context_from_env() {
  auto host = environment::var("KVT_ENVOY_SERVICE_HOST");
  if (!host) {
    return result::fail(
        result::Failure::exception("KVT_ENVOY_SERVICE_HOST is not set; inside the cluster it names the gateway's IP address"));
  }
  auto gateway = parse_ip_address(*host);
  if (!gateway) return result::fail(result::Failure::exception("KVT_ENVOY_SERVICE_HOST is not an IP address: " + *host));
  // parse_ip_address leaves the port at 0, so it must be set before the gateway is copied into the
  // overrides.
  gateway->port = parse_gateway_port(environment::var("KVT_ENVOY_SERVICE_PORT_HTTP"));
  bool single_domain = environment::var("SINGLE_DOMAIN_ENABLED") == std::optional<std::string>("true");
  auto domain = environment::var("KVT_DOMAIN");
  return endpoint_for_domain(domain ? std::move(*domain) : std::string(kDefaultDomain), std::move(*gateway), single_domain);
}

}  // namespace kvt::kw_api_types
