/*
 * Builds the settings that requests run with: base path, user agent, HTTP client and credentials.
 * The credentials all start out unset, so a caller assigns the ones it needs afterwards. The
 * default is the general form pointed at localhost, and it fails when the client cannot be built.
 */
#include "dp_api_client/configuration.hpp"

#include "result/try.hpp"

namespace kvt::dp_api_client {

// Prefix "Bearer" and key "k3y" give "Bearer k3y"; without a prefix the key stands alone.
std::string ApiKey::header_value() const { return prefix ? *prefix + " " + key : key; }

http::Result<Configuration> Configuration::make_default() {
  KVT_TRY_ASSIGN(client, http::Client::build(http::ClientConfig{}));
  return for_client("http://localhost", http::MiddlewareClient(std::move(client), {}));
}

Configuration Configuration::for_client(std::string base_path, http::MiddlewareClient client) {
  return Configuration{
      .base_path = std::move(base_path),
      .user_agent = "OpenAPI-Generator/1.0.0/kvt-core",
      .client = std::move(client),
      .basic_auth = std::nullopt,
      .oauth_access_token = std::nullopt,
      .bearer_access_token = std::nullopt,
      .api_key = std::nullopt,
  };
}

}  // namespace kvt::dp_api_client
