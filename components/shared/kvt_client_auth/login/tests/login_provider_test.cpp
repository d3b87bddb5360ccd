// The interactive login from first sign-in to stored-token reuse, with a fake browser on PATH.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../auth/tests/auth_fixture.hpp"
#include "kvt_client_auth/auth/authenticated_client.hpp"
#include "kvt_client_auth/auth/rfc3339.hpp"
#include "kvt_client_auth/auth/token_file_provider.hpp"
#include "kvt_client_auth/login/login_provider.hpp"
#include "kvt_client_auth/token_provider/chain.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kvt_client_auth {
namespace {

using testing::AuthServer;
using testing::FakeServer;
using testing::read_text;
using testing::ScopedEnv;
using testing::TempDir;

class Login : public ::testing::Test {
 protected:
  AuthServer auth;
  TempDir home;
  TempDir bin;
  std::string log = bin / "opened.log";
  ScopedEnv env{{"KVT_CLI_HOME", home / "default"},
                {"KVT_FAKE_OPENER_LOG", log},
                {"KVT_FAKE_OPENER_VISIT", "1"},
                {"PATH", bin.path() + ":/usr/bin:/bin"},
                {"KVT_CLIENT_ID", std::nullopt},
                {"KVT_TOKEN", std::nullopt},
                {"KVT_JUPYTER_AUTH_URL", std::nullopt}};
  std::shared_ptr<const Config> config = std::make_shared<const Config>(auth.config(home / "cfg"));

  void SetUp() override {
    std::filesystem::create_symlink(KVT_FAKE_OPENER, bin / "xdg-open");
    // A poll of a pending code waits for the fake browser's visit, so no test sleeps on the interval.
    auth.set(R"({"hold": 10})");
  }
  [[nodiscard]] std::string stored() const { return read_text(home / "cfg/tokens.json").value_or(""); }
};

TEST_F(Login, FirstSignInStoresTheTokenAndSignsTheRequest) {
  tracing::RecordingSink sink;
  TokenProvider p = login_provider(config);
  http::Runtime rt;
  auto token = p.get_headers(rt);
  ASSERT_TRUE(token) << token.error().text;
  EXPECT_EQ((*token)->headers.get("authorization"), "Bearer access-token-1");
  EXPECT_EQ(read_text(log), "xdg-open " + auth.server().url("/auth/verify") + "\n");
  EXPECT_NE(stored().find("\"" + auth.auth_url() + "\":{\"access_token\":\"access-token-1\""), std::string::npos) << stored();
  EXPECT_EQ(testing::mode_of(home / "cfg"), 0700u);  // created for the sign-in
  EXPECT_EQ(testing::mode_of(home / "cfg/tokens.json"), 0600u);
  // Served from the cache afterwards: no second sign-in.
  ASSERT_TRUE(p.get_headers(rt));
  EXPECT_EQ(read_text(log), "xdg-open " + auth.server().url("/auth/verify") + "\n");
  for (std::string_view secret : {"access-token-1", "refresh-token-1", "device-code-1", "USER-CODE"})
    EXPECT_EQ(sink.everything().find(secret), std::string::npos) << secret;
  EXPECT_EQ(sink.events_with("KVT config loaded").size(), 1u);
  EXPECT_EQ(sink.events_with("OAuth2 config loaded").size(), 1u);
}

TEST_F(Login, TheDefaultChainReusesTheStoredToken) {
  {
    http::Runtime rt;
    ASSERT_TRUE(device_login(rt, *config));
  }
  // A new chain (a new process, as it were): token file first, so no browser this time.
  std::filesystem::remove(log);
  auto providers = providers_for_config(config);
  providers.push_back(login_provider(config));
  TokenProvider chain = make_token_provider_chain(std::move(providers)).value();
  http::Runtime rt;
  auto token = chain.get_headers(rt);
  ASSERT_TRUE(token);
  EXPECT_EQ((*token)->headers.get("authorization"), "Bearer access-token-1");
  EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(Login, ShortLivedTokensAreReadBackExpiredAndRefreshed) {
  // A lifetime of 10 s or less is stored already expired: the read-back refreshes it at once.
  auth.set(R"({"token_expires_in": 5})");
  http::Runtime rt;
  auto token = login_and_fetch_token(rt, *config);
  ASSERT_TRUE(token) << token.error().text;
  EXPECT_EQ((*token)->headers.get("authorization"), "Bearer access-token-2");
  EXPECT_NE(stored().find("access-token-2"), std::string::npos);
  // Without a lifetime: stored without expiry, and the provider token expires at the fetch.
  auth.set(R"({"token_expires_in": null})");
  Timestamp before = wall_clock_now();
  token = login_and_fetch_token(rt, *config);
  ASSERT_TRUE(token);
  EXPECT_GE((*token)->expires_at, truncate_to_millis(before));
  EXPECT_LE((*token)->expires_at, wall_clock_now());
}

TEST_F(Login, Failures) {
  http::Runtime rt;
  // An unreachable authorisation server: no browser, nothing written.
  Config unreachable = *config;
  unreachable.url = "http://127.0.0.1:1/api";
  auto r = login_and_fetch_token(rt, unreachable);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().text.starts_with("Unable to get client id from http://127.0.0.1:1/auth. Check that your "
                                         "configured URL is correct.\ncould not reach "))
      << r.error().text;
  EXPECT_FALSE(std::filesystem::exists(log));
  EXPECT_FALSE(std::filesystem::exists(home / "cfg"));

  // No opener at all.
  {
    ScopedEnv no_path{{"PATH", (home / "empty-bin")}};
    r = login_and_fetch_token(rt, *config);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "failed to launch browser via `open` or `xdg-open`: No such file or directory (os error 2)");
  }
  // The token cannot be saved: the configuration directory is a file.
  home.write("blocked", "x");
  Config blocked = *config;
  blocked.config_dir = home / "blocked";
  r = login_and_fetch_token(rt, blocked);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().text.starts_with("Unable to save token: Unable to open file " + home / "blocked/tokens.json. "))
      << r.error().text;
  // An API URL without an auth service.
  Config odd = *config;
  odd.url = "https://capital.example.org/graphql";
  EXPECT_TRUE(login_and_fetch_token(rt, odd).error().text.starts_with("Unable to derive the auth service URL"));
}

TEST(AuthenticatedClientTest, ConfigurationAndChain) {
  TempDir home;
  ScopedEnv env{{"KVT_CLI_HOME", home.path()}, {"KVT_CLIENT_ID", std::nullopt}, {"KVT_TOKEN", std::nullopt},
                {"KVT_JUPYTER_AUTH_URL", std::nullopt}};
  // No file: the default configuration; the chain is token file, anonymous (empty headers).
  auto c = authenticated_client_from_config(std::nullopt, std::nullopt).value();
  EXPECT_EQ(c.config.url, "http://api.localhost");
  http::Runtime rt;
  EXPECT_TRUE(c.token_provider.get_headers(rt).value()->headers.empty());
  // An override replaces the file's URL; the configured personal access token signs requests.
  std::string path = home.write("config.yaml", "url: http://file\npersonal_access_token: pat\n");
  auto o = authenticated_client_from_config(path, FakeServer::shared().url("/api")).value();
  EXPECT_EQ(o.config.url, FakeServer::shared().url("/api"));
  EXPECT_EQ(o.config.personal_access_token, "pat");
  auto answer = o.http_client.send(rt, http::RequestBuilder("GET", FakeServer::shared().url("/echo")).build().value());
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->body.find(R"(["x-korvanta-token", "pat"])"), std::string::npos) << answer->body;
}

}  // namespace
}  // namespace kvt::kvt_client_auth
