#pragma once
// What every data-plane request needs: where the data product's API lives (`base_path`, to which
// each request's path is appended as it is), the client that sends (with its middleware, e.g. the
// token-header step), and the fixed headers: a user agent and an optional API key.
#include <optional>
#include <string>

#include "http/error.hpp"
#include "http/middleware.hpp"

namespace kvt::dp_api_client {

struct BasicAuth {
  std::string user_name;
  std::optional<std::string> password;
};

struct ApiKey {
  std::optional<std::string> prefix;
  std::string key;

  // The `x-korvanta-token` value: the prefix, one blank and the key, or the key alone.
  [[nodiscard]] std::string header_value() const;
};

struct Configuration {
  std::string base_path;
  std::optional<std::string> user_agent;
  http::MiddlewareClient client;
  // Carried for callers that set them; none of the requests sends them.
  std::optional<BasicAuth> basic_auth;
  std::optional<std::string> oauth_access_token;
  std::optional<std::string> bearer_access_token;
  std::optional<ApiKey> api_key;

  // The loopback address over plain HTTP (callers replace it), the generator's user agent, and a
  // new client with default settings and no middleware. Fails only when no HTTP client can be made.
  [[nodiscard]] static http::Result<Configuration> make_default();
  // The defaults with the caller's address and client: what an operation on one data product uses.
  [[nodiscard]] static Configuration for_client(std::string base_path, http::MiddlewareClient client);
};

}  // namespace kvt::dp_api_client
