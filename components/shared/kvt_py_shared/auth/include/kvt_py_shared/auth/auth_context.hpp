#pragma once
// Authentication contexts: where the platform is and how requests to it are signed, built from
// optional arguments, the environment and the per-user configuration. Inside the platform's
// cluster the endpoint comes from the environment and one provider is chosen; outside it the
// endpoint follows from the API URL and the provider is, in order of preference, client
// credentials from the environment, the caller's, or the default chain (environment providers,
// token file, interactive login, anonymous). Building sends nothing.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "kvt_client_auth/token_provider/provider.hpp"
#include "kw_api_types/context/endpoint_context.hpp"
#include "kw_api_types/gql_api_client/gql_api_client.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_py_shared {

// The platform's API service inside its cluster, reached over plain HTTP.
inline constexpr std::string_view kInClusterApiHost = "kvt-api";
inline constexpr std::string_view kInClusterApiPort = "8000";

namespace auth_error {
struct ClientCredentialsNotFound {};
// Another component's error, by its display text.
struct Other {
  std::string text;
};
struct Message {
  std::string text;
};
}  // namespace auth_error

struct AuthError : std::variant<auth_error::ClientCredentialsNotFound, auth_error::Other, auth_error::Message> {
  using variant::variant;
  // "KVT_CLIENT_ID and KVT_CLIENT_SECRET not found", or the held text.
  [[nodiscard]] std::string display() const;
};

// At the Python boundary: the built-in Exception carrying the display text.
[[nodiscard]] result::Failure to_failure(const AuthError& error);

// One GraphQL client: the endpoint, an HTTP client and a token provider. Copies share the HTTP
// client's connections and the provider's token cache.
struct AuthenticationContext {
  kw_api_types::GqlApiClient client;
};

template <class T>
using AuthResult = std::expected<T, AuthError>;

using OptText = std::optional<std::string>;

// The API URL to use when none is given: the in-cluster service when IN_KVT_CLUSTER is set at all,
// else the configuration's effective URL, else "https://api." and the local default domain.
[[nodiscard]] std::string default_api_url(const OptText& config_path);

// The studio's address beside the configured API, else "https://app." and the local default domain.
[[nodiscard]] AuthResult<std::string> studio_app_url(const OptText& config_path);

// The platform domain of an API URL: its host without a leading "api." label (or "kvt." label in
// the single-domain layout, whose path begins with "api").
[[nodiscard]] AuthResult<std::string> domain_from_api_url(std::string_view api_url);

// IN_KVT_CLUSTER is "1", "on" or "true" in any letter case.
[[nodiscard]] bool in_cluster();

[[nodiscard]] AuthResult<AuthenticationContext> build_auth_context_from_env(const OptText& domain, const OptText& api_url,
                                                                            const OptText& id_token,
                                                                            const OptText& config_path);

[[nodiscard]] AuthResult<AuthenticationContext> build_client_credentials_context(
    const OptText& client_id, const OptText& client_secret, const OptText& domain, const OptText& api_url,
    const OptText& token_url, const OptText& config_path);

[[nodiscard]] AuthResult<AuthenticationContext> build_external_auth_context(
    const std::string& domain, const std::string& api_url, std::optional<kvt_client_auth::TokenProvider> provider,
    const OptText& config_path);

[[nodiscard]] AuthResult<AuthenticationContext> client_credentials_context_from(const OptText& client_id,
                                                                                const OptText& client_secret,
                                                                                const std::string& domain,
                                                                                const std::string& api_url,
                                                                                const OptText& token_url);

}  // namespace kvt::kvt_py_shared
