/*
 * Resolves API URL, domain and token provider from arguments, environment and configuration, and
 * joins them into a GraphQL client. The public builders settle the API URL first, since the domain
 * may be derived from it, and then pick a provider. In the cluster the endpoint is read from the
 * environment; the other routes end in finish_external(), which derives the endpoint from the API
 * URL. Errors of other components are turned into AuthError text on the way, and to_failure()
 * converts that for Python.
 */
#include "kvt_py_shared/auth/auth_context.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "environment/environment.hpp"
#include "kvt_client_auth/auth/token_file_provider.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "kvt_client_auth/config/service_url.hpp"
#include "kvt_client_auth/login/login_provider.hpp"
#include "kvt_client_auth/token_provider/chain.hpp"
#include "kvt_client_auth/token_provider/client_credentials.hpp"
#include "kvt_client_auth/token_provider/sidecar.hpp"
#include "result/try.hpp"
#include "url/url.hpp"

namespace kvt::kvt_py_shared {

namespace {

using kvt_client_auth::Config;
using kw_api_types::EndpointContext;
using kw_api_types::GqlApiClient;

std::string lower(std::string s) {
  // The parameter is unsigned because std::tolower is undefined for negative values other than
  // EOF, which a plain char above 127 may become.
  std::ranges::transform(s, s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string strip_prefix(std::string_view s, std::string_view prefix) {
  return std::string(s.starts_with(prefix) ? s.substr(prefix.size()) : s);
}

// The argument wins over KVT_DOMAIN, and the URL is examined only when both are absent, so a URL
// without a usable host is no error here once a domain is given.
AuthResult<std::string> domain_for(const OptText& domain, const std::string& api_url) {
  if (domain) return *domain;
  if (auto env = environment::var("KVT_DOMAIN")) return std::move(*env);
  return domain_from_api_url(api_url);
}

// The flag picks only the alternative that holds the error; display() gives the same text for
// both.
AuthResult<AuthenticationContext> context_of(kvt_client_auth::TokenProvider provider, EndpointContext endpoint,
                                             bool message_error) {
  auto client = GqlApiClient::make(std::move(provider), std::move(endpoint));
  if (!client) {
    std::string text = client.error().display();
    if (message_error) return std::unexpected(AuthError(auth_error::Message{std::move(text)}));
    return std::unexpected(AuthError(auth_error::Other{std::move(text)}));
  }
  return AuthenticationContext{std::move(*client)};
}

// Steps 3 and 4 of the external build: the endpoint of the API URL and the client.
AuthResult<AuthenticationContext> finish_external(const std::string& domain, const std::string& api_url,
                                                  kvt_client_auth::TokenProvider provider) {
  // Parsing validates the URL and supplies the scheme; the GraphQL address is built from the
  // original text.
  auto parsed = url::Url::parse(api_url);
  if (!parsed) return std::unexpected(AuthError(auth_error::Other{std::string(url::message(parsed.error()))}));
  std::string graphql_url = api_url;
  while (!graphql_url.empty() && graphql_url.back() == '/') graphql_url.pop_back();
  graphql_url.append("/graphql");
  bool single_domain = graphql_url.find("/api/") != std::string::npos;
  kw_api_types::External endpoint{std::string(parsed->scheme()), domain, std::move(graphql_url), single_domain};
  return context_of(std::move(provider), EndpointContext(std::move(endpoint)), false);
}

// The default chain: the environment's providers, the token file, the interactive login, anonymous.
AuthResult<kvt_client_auth::TokenProvider> default_chain(const OptText& config_path) {
  auto loaded = kvt_client_auth::load_config(config_path);
  // A configuration that cannot be loaded is replaced by defaults and is not an error. The
  // providers below share this one immutable object.
  auto config = std::make_shared<const Config>(loaded ? std::move(*loaded) : Config::default_for(config_path));
  // Every wait of these providers (the lock of tokens.json among them) is the call's own, which
  // lets the process's other Python threads run and ends at Ctrl-C.
  auto providers = kvt_client_auth::providers_for_config(config);
  // Appended after the configured providers, so an interactive login ranks below the environment
  // and the token file.
  providers.push_back(kvt_client_auth::login_provider(config));
  auto chain = kvt_client_auth::make_token_provider_chain(std::move(providers));
  if (!chain) return std::unexpected(AuthError(auth_error::Message{chain.error().text}));
  return std::move(*chain);
}

}  // namespace

std::string AuthError::display() const {
  if (std::holds_alternative<auth_error::ClientCredentialsNotFound>(*this)) {
    return "KVT_CLIENT_ID and KVT_CLIENT_SECRET not found";
  }
  if (const auto* o = std::get_if<auth_error::Other>(this)) return o->text;
  // The other two alternatives are ruled out above, so this get cannot throw unless the variant is
  // valueless.
  return std::get<auth_error::Message>(*this).text;
}

// Unset and unrecognised values both mean no: "True" is lowered and accepted, while "yes" and the
// empty text are not.
bool in_cluster() {
  auto v = environment::var("IN_KVT_CLUSTER");
  if (!v) return false;
  std::string l = lower(*v);
  return l == "1" || l == "on" || l == "true";
}

std::string default_api_url(const OptText& config_path) {
  if (environment::var("IN_KVT_CLUSTER")) {
    return "http://" + std::string(kInClusterApiHost) + ":" + std::string(kInClusterApiPort);
  }
  // A failed load is not reported; it falls through to the default domain.
  if (auto config = kvt_client_auth::load_config(config_path)) return config->effective_url();
  return "https://api." + std::string(kw_api_types::kDefaultDomain);
}

// A missing configuration gives the default address, but a loaded one whose URL has no studio
// address gives an error instead of a guess.
AuthResult<std::string> studio_app_url(const OptText& config_path) {
  auto config = kvt_client_auth::load_config(config_path);
  if (!config) return "https://app." + std::string(kw_api_types::kDefaultDomain);
  auto url = kvt_client_auth::service_url(config->effective_url(), "app");
  if (!url) return std::unexpected(AuthError(auth_error::Message{url.error().text()}));
  return std::move(*url);
}

AuthResult<std::string> domain_from_api_url(std::string_view api_url) {
  auto parsed = url::Url::parse(api_url);
  // The message shows the URL through url::shown and adds the parser's reason.
  if (!parsed) {
    return std::unexpected(AuthError(auth_error::Message{"invalid api_url " + url::shown(api_url) + ": " +
                                                          std::string(url::message(parsed.error()))}));
  }
  auto kind = parsed->host_kind();
  // An IP address has no labels to strip and so cannot name a platform domain; it is refused like
  // a missing host.
  if (kind == url::HostKind::none || kind == url::HostKind::ipv4 || kind == url::HostKind::ipv6 ||
      parsed->host().empty()) {
    return std::unexpected(AuthError(auth_error::Message{"invalid domain for " + url::shown(api_url)}));
  }
  std::string_view host = parsed->host();
  std::string_view path = parsed->path();
  while (path.starts_with('/')) path.remove_prefix(1);
  if (path.starts_with("api")) {
    return host.starts_with("kvt.") ? strip_prefix(host, "kvt.") : strip_prefix(host, "api.");
  }
  return strip_prefix(host, "api.");
}

AuthResult<AuthenticationContext> client_credentials_context_from(const OptText& client_id, const OptText& client_secret,
                                                                  const std::string& domain, const std::string& api_url,
                                                                  const OptText& token_url) {
  // Each value falls back on its own, so an id passed as an argument can be paired with a secret
  // from the environment. If either is still missing, the error is ClientCredentialsNotFound.
  OptText id = client_id ? client_id : environment::var("KVT_CLIENT_ID");
  if (!id) return std::unexpected(AuthError(auth_error::ClientCredentialsNotFound{}));
  OptText secret = client_secret ? client_secret : environment::var("KVT_CLIENT_SECRET");
  if (!secret) return std::unexpected(AuthError(auth_error::ClientCredentialsNotFound{}));
  OptText url = token_url ? token_url : environment::var("KVT_TOKEN_URL");
  if (!url) {
    // The client secret goes to this address: it must be the API's own authorisation server.
    auto derived = kvt_client_auth::service_url(api_url, "auth");
    if (!derived) return std::unexpected(AuthError(auth_error::Message{derived.error().text()}));
    url = std::move(*derived);
  }
  auto provider = kvt_client_auth::client_credentials_provider(std::move(*url), std::move(*secret), std::move(*id),
                                                           {{"grant_type", "client_credentials"}});
  // The provider now owns the id, secret and token URL, which were moved into it; the API URL is
  // checked in the next step.
  return finish_external(domain, api_url, std::move(provider));
}

AuthResult<AuthenticationContext> build_external_auth_context(const std::string& domain, const std::string& api_url,
                                                              std::optional<kvt_client_auth::TokenProvider> provider,
                                                              const OptText& config_path) {
  // Credentials in the environment win even over a provider passed by the caller. Without an id or
  // secret there, the caller's provider is tried next.
  if (auto from_env = client_credentials_context_from(std::nullopt, std::nullopt, domain, api_url, std::nullopt)) {
    return from_env;
  }
  if (!provider) {
    // Built only when no provider was given, so the configuration is not loaded here for callers
    // who bring their own.
    KVT_TRY_ASSIGN(chain, default_chain(config_path));
    provider = std::move(chain);
  }
  return finish_external(domain, api_url, std::move(*provider));
}

AuthResult<AuthenticationContext> build_auth_context_from_env(const OptText& domain_arg, const OptText& api_url_arg,
                                                              const OptText& id_token, const OptText& config_path) {
  // The URL must be known before the domain, because domain_for() may have to derive one from the
  // other.
  std::string api_url = api_url_arg ? *api_url_arg : default_api_url(config_path);
  KVT_TRY_ASSIGN(domain, domain_for(domain_arg, api_url));
  std::optional<kvt_client_auth::TokenProvider> bearer;
  // An id token becomes the caller's provider in either branch: first choice in the cluster, but
  // outside it second to client credentials from the environment.
  if (id_token) bearer = kvt_client_auth::bearer_token_provider(*id_token);
  if (in_cluster()) {
    // Anonymous is the fallback; a bearer token replaces it, and the sidecar address is looked up
    // only when there is no token.
    kvt_client_auth::TokenProvider provider = kvt_client_auth::anonymous_provider();
    if (bearer) {
      provider = std::move(*bearer);
    } else if (auto sidecar = environment::var("KVT_JUPYTER_AUTH_URL")) {
      provider = kvt_client_auth::sidecar_provider(std::move(*sidecar));
    }
    // Neither the API URL nor the domain resolved above is passed on here; the endpoint is taken
    // from the environment alone.
    auto endpoint = kw_api_types::endpoint_context_from_env();
    if (!endpoint) return std::unexpected(AuthError(auth_error::Message{std::move(endpoint.error().text)}));
    return context_of(std::move(provider), std::move(*endpoint), true);
  }
  return build_external_auth_context(domain, api_url, std::move(bearer), config_path);
}

// Goes to the client credentials directly: no cluster check, no default chain and no other
// provider to fall back on. The configuration path matters only for finding the API URL when none
// is given.
AuthResult<AuthenticationContext> build_client_credentials_context(const OptText& client_id, const OptText& client_secret,
                                                                   const OptText& domain_arg, const OptText& api_url_arg,
                                                                   const OptText& token_url, const OptText& config_path) {
  std::string api_url = api_url_arg ? *api_url_arg : default_api_url(config_path);
  KVT_TRY_ASSIGN(domain, domain_for(domain_arg, api_url));
  return client_credentials_context_from(client_id, client_secret, domain, api_url, token_url);
}

result::Failure to_failure(const AuthError& error) { return result::Failure::exception(error.display()); }

}  // namespace kvt::kvt_py_shared
