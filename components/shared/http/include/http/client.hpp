#pragma once
// An HTTP client: immutable settings plus a connection pool (a libcurl share handle) that every
// copy of the client and every runtime using it share, so that successive calls reuse connections.
// The pool belongs to the process that made it: in a child made by fork the client opens
// connections of its own and never touches the ones it inherited.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http/error.hpp"

namespace kvt::http {

enum class RedirectPolicy : std::uint8_t {
  follow,  // up to 10 redirects; sensitive headers never go to another origin
  none,    // a 3xx answer is returned to the caller unchanged
};

struct SocketAddress {
  std::string ip;  // IPv4 dotted or IPv6 text, without brackets
  std::uint16_t port = 0;
  bool ipv6 = false;

  // "10.0.0.5:8080", "[fd00::1]:8080".
  [[nodiscard]] std::string text() const;
};

struct Proxy {
  std::string url;                      // normalised, with a scheme
  std::optional<std::string> no_proxy;  // hosts, domains and addresses, separated by commas
};

// For connections to `host` (any letter case), connect to `address` instead of resolving the name.
// When the URL names no port, a non-zero override port is the one connected to.
struct ResolveOverride {
  std::string host;
  SocketAddress address;
};

inline constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{256} << 20;

struct ClientConfig {
  RedirectPolicy redirect = RedirectPolicy::follow;
  std::optional<Proxy> https_proxy;  // for https URLs
  std::optional<Proxy> http_proxy;   // for http URLs
  std::vector<ResolveOverride> resolve_overrides;
  // A stalled peer must not hold the calling thread forever.
  std::chrono::milliseconds connect_timeout{30'000};
  long low_speed_limit = 1;  // bytes per second ...
  std::chrono::seconds low_speed_time{60};  // ... below which a transfer this long is aborted
  // No answer body may grow past this: the transfer is aborted as soon as it would, and the call
  // fails with the body error. Far above any real answer, the same for every kind of request.
  std::size_t max_body_bytes = kDefaultMaxBodyBytes;
};

class Client {
 public:
  struct State;

  [[nodiscard]] static Result<Client> build(ClientConfig config);

  [[nodiscard]] const ClientConfig& config() const;
  [[nodiscard]] const std::shared_ptr<State>& state() const { return state_; }

 private:
  explicit Client(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace kvt::http
