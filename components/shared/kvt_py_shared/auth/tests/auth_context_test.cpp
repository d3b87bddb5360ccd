// Authentication context builders: endpoints, domains and the provider each situation gets.
#include <gtest/gtest.h>

#include "fake_server.hpp"
#include "kvt_py_shared/auth/auth_context.hpp"
#include "temp_home.hpp"

namespace kvt::kvt_py_shared {
namespace {

using kvt_client_auth::testing::ScopedEnv;
using kvt_client_auth::testing::TempDir;
using http::testing::FakeServer;


// A clean environment and an empty configuration directory for each test.
class AuthContext : public ::testing::Test {
 protected:
  TempDir home;
  ScopedEnv env{{"KVT_CLI_HOME", home.path()},   {"IN_KVT_CLUSTER", std::nullopt},  {"KVT_DOMAIN", std::nullopt},
                {"KVT_CLIENT_ID", std::nullopt}, {"KVT_CLIENT_SECRET", std::nullopt}, {"KVT_TOKEN_URL", std::nullopt},
                {"KVT_TOKEN", std::nullopt},     {"KVT_JUPYTER_AUTH_URL", std::nullopt},
                {"KVT_ENVOY_SERVICE_HOST", std::nullopt}, {"SINGLE_DOMAIN_ENABLED", std::nullopt}};

  static http::HeaderMap headers_of(const AuthenticationContext& c) {
    http::Runtime rt;
    auto t = c.client.token_provider.get_headers(rt);
    return t ? (*t)->headers : http::HeaderMap{};
  }
  static const kw_api_types::External& external(const AuthenticationContext& c) {
    return std::get<kw_api_types::External>(c.client.endpoint);
  }
};

TEST_F(AuthContext, DomainFromApiUrl) {
  struct Case {
    std::string_view url, domain;
  };
  const Case cases[] = {
      {"https://api.example.com/graphql", "example.com"}, {"https://kvt.example.com/api", "example.com"},
      {"https://example.com/api/graphql", "example.com"}, {"http://localhost:8000", "localhost"},
      {"https://api.kvt.example.com/api", "kvt.example.com"}, {"https://API.Example.com", "example.com"},
  };
  for (const auto& c : cases) EXPECT_EQ(domain_from_api_url(c.url).value(), c.domain) << c.url;
  EXPECT_EQ(domain_from_api_url("nope").error().display(), "invalid api_url nope: relative URL without a base");
  EXPECT_EQ(domain_from_api_url("http://10.0.0.5:8000").error().display(), "invalid domain for http://10.0.0.5:8000");
  EXPECT_EQ(domain_from_api_url("http://[::1]/").error().display(), "invalid domain for http://[::1]/");
}

TEST_F(AuthContext, DefaultApiUrlAndStudio) {
  EXPECT_EQ(default_api_url(std::nullopt), "https://api.localhost");
  EXPECT_EQ(studio_app_url(std::nullopt).value(), "https://app.localhost");
  home.write("config.yaml", "url: https://api.example.com\n");
  EXPECT_EQ(default_api_url(std::nullopt), "https://api.example.com");
  EXPECT_EQ(studio_app_url(std::nullopt).value(), "https://app.example.com");
  std::string other = home.write("other.yaml", "url: http://localhost:8000/api/\n");
  EXPECT_EQ(default_api_url(other), "http://localhost:8000/api/");
  EXPECT_EQ(studio_app_url(other).value(), "http://localhost:8000/app");
  home.write("odd.yaml", "url: https://capital.example.org/graphql\n");
  EXPECT_TRUE(studio_app_url(home / "odd.yaml").error().display().starts_with("Unable to derive the app service URL"));
  // IN_KVT_CLUSTER set at all, even to false, picks the in-cluster service...
  ScopedEnv cluster{{"IN_KVT_CLUSTER", "false"}};
  EXPECT_EQ(default_api_url(std::nullopt), "http://kvt-api:8000");
  // ...while the context is still built the external way, on that host.
  auto c = build_auth_context_from_env("d", std::nullopt, std::nullopt, std::nullopt).value();
  EXPECT_EQ(external(c).graphql_url, "http://kvt-api:8000/graphql");
}

TEST_F(AuthContext, ExternalEndpoints) {
  struct Case {
    std::string_view api_url, graphql_url, domain;
    bool single_domain;
  };
  const Case cases[] = {
      {"https://api.example.com/", "https://api.example.com/graphql", "example.com", false},
      {"https://example.com/api", "https://example.com/api/graphql", "example.com", true},
      {"https://example.com/api//", "https://example.com/api/graphql", "example.com", true},
      {"HTTPS://API.Example.com", "HTTPS://API.Example.com/graphql", "example.com", false},
  };
  for (const auto& c : cases) {
    auto ctx = build_auth_context_from_env(std::nullopt, std::string(c.api_url), std::nullopt, std::nullopt).value();
    EXPECT_EQ(external(ctx).graphql_url, c.graphql_url);
    EXPECT_EQ(external(ctx).domain, c.domain);
    EXPECT_EQ(external(ctx).scheme, "https");
    EXPECT_EQ(external(ctx).single_domain, c.single_domain) << c.api_url;
  }
  // KVT_DOMAIN is taken as it is, even empty; the argument wins over it.
  ScopedEnv domain{{"KVT_DOMAIN", ""}};
  EXPECT_EQ(external(build_auth_context_from_env(std::nullopt, "http://10.0.0.5", std::nullopt, std::nullopt).value()).domain, "");
  EXPECT_EQ(external(build_auth_context_from_env("arg", "http://x", std::nullopt, std::nullopt).value()).domain, "arg");
  // With a domain given, an API URL that is not one fails at the endpoint, in the parser's words.
  EXPECT_EQ(build_auth_context_from_env("d", "nope", std::nullopt, std::nullopt).error().display(),
            "relative URL without a base");
}

TEST_F(AuthContext, ProvidersOutsideTheCluster) {
  // An identity token signs requests; one that is not a header value is ignored (default chain).
  auto bearer = build_auth_context_from_env(std::nullopt, "https://api.example.com", "id-tok", std::nullopt).value();
  EXPECT_EQ(headers_of(bearer).get("authorization"), "Bearer id-tok");

  // Environment credentials win over the identity token; the token URL is the auth service's.
  auto& server = FakeServer::shared();
  server.reset();
  ScopedEnv creds{{"KVT_CLIENT_ID", "cid"}, {"KVT_CLIENT_SECRET", "csecret"}};
  auto cc = build_auth_context_from_env("d", server.url("/api/s"), "id-tok", std::nullopt).value();
  (void)headers_of(cc);
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/auth/s");
  EXPECT_EQ(seen[0].body, "grant_type=client_credentials");

  // The client secret is never sent to a host derived from an API URL without an api place.
  auto refused = build_client_credentials_context(std::nullopt, std::nullopt, "d", "https://capital.example.org/graphql",
                                                  std::nullopt, std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().display(),
            "Unable to derive the auth service URL from the configured URL https://capital.example.org/graphql: it has "
            "neither an `api.` host nor an `/api` path segment");
}

TEST_F(AuthContext, ClientCredentialsArgumentsAndErrors) {
  EXPECT_EQ(build_client_credentials_context(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt)
                .error()
                .display(),
            "KVT_CLIENT_ID and KVT_CLIENT_SECRET not found");
  EXPECT_EQ(build_client_credentials_context("id", std::nullopt, "d", "https://api.x", std::nullopt, std::nullopt)
                .error()
                .display(),
            "KVT_CLIENT_ID and KVT_CLIENT_SECRET not found");
  // Arguments win over the environment's credentials.
  auto& server = FakeServer::shared();
  server.reset();
  ScopedEnv creds{{"KVT_CLIENT_ID", "env-id"}, {"KVT_CLIENT_SECRET", "env-secret"}};
  auto c = build_client_credentials_context("arg-id", "arg-secret", std::nullopt, std::nullopt,
                                            server.url("/token?expect=arg-id:arg-secret&access_token=cc"), std::nullopt)
               .value();
  EXPECT_EQ(headers_of(c).get("authorization"), "Bearer cc");
  EXPECT_EQ(external(c).graphql_url, "https://api.localhost/graphql");
}

TEST_F(AuthContext, InsideTheCluster) {
  ScopedEnv cluster{{"IN_KVT_CLUSTER", "TRUE"}, {"KVT_ENVOY_SERVICE_HOST", "10.0.0.5"}, {"KVT_DOMAIN", "corp.io"}};
  auto anon = build_auth_context_from_env(std::nullopt, std::nullopt, std::nullopt, std::nullopt).value();
  ASSERT_TRUE(std::holds_alternative<kw_api_types::InCluster>(anon.client.endpoint));
  EXPECT_EQ(anon.client.endpoint.graphql_url(), "http://api.corp.io/graphql");
  EXPECT_TRUE(headers_of(anon).empty());
  auto bearer = build_auth_context_from_env(std::nullopt, std::nullopt, "tok", std::nullopt).value();
  EXPECT_EQ(headers_of(bearer).get("authorization"), "Bearer tok");
  // An identity token with a line feed is ignored: the sidecar signs instead.
  ScopedEnv sidecar{{"KVT_JUPYTER_AUTH_URL", FakeServer::shared().url("/sidecar")}};
  auto side = build_auth_context_from_env(std::nullopt, std::nullopt, "bad\ntoken", std::nullopt).value();
  EXPECT_EQ(headers_of(side).get("authorization"), "Bearer SIDECAR-SECRET");
  // The domain step runs first, so its error also stops the in-cluster path.
  ScopedEnv no_domain{{"KVT_DOMAIN", std::nullopt}};
  EXPECT_EQ(build_auth_context_from_env(std::nullopt, "http://10.1.1.1", std::nullopt, std::nullopt).error().display(),
            "invalid domain for http://10.1.1.1");
  // "yes" is no switch: external.
  ScopedEnv yes{{"IN_KVT_CLUSTER", "yes"}};
  EXPECT_FALSE(in_cluster());
}

TEST_F(AuthContext, CopiesShareTheClientAndTheTokenCache) {
  static int fetches = 0;
  fetches = 0;
  auto counting = kvt_client_auth::TokenProvider::make([]() -> kvt_client_auth::PendingFetch {
    ++fetches;
    return kvt_client_auth::ready(std::make_shared<const kvt_client_auth::ProviderToken>(
        kvt_client_auth::ProviderToken{{}, kvt_client_auth::NEVER_EXPIRES}));
  });
  auto original = build_external_auth_context("d", "https://api.example.com", counting, std::nullopt).value();
  AuthenticationContext copy = original;
  EXPECT_EQ(copy.client.http_client.state(), original.client.http_client.state());
  (void)headers_of(original);
  (void)headers_of(copy);
  EXPECT_EQ(fetches, 1);  // the token fetched through one is reused by the other
  // A given provider is used as it is when the environment has no client credentials.
  EXPECT_EQ(external(copy).graphql_url, "https://api.example.com/graphql");
}

}  // namespace
}  // namespace kvt::kvt_py_shared
