// The interactive login from first sign-in to stored-token reuse, with a fake browser on PATH.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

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

// A clock that only the test moves, for the sign-in's deadline.
struct TestTime {
  static inline Timestamp now{1767608430, 0};
  static Timestamp clock() { return now; }
  static void pass(std::chrono::milliseconds d) {
    std::int64_t nanos = std::int64_t{now.nanos} + (d.count() % 1000) * 1'000'000;
    now.seconds += d.count() / 1000 + nanos / 1'000'000'000;
    now.nanos = static_cast<std::int32_t>(nanos % 1'000'000'000);
  }
};

// A sign-in that waits while another one of this process holds its server's lock; the wait's
// pauses move the clock by `pause_seconds` each, and `on_pause` runs at each. The user never
// signs in at the page; the flow's waits move the clock too and are recorded.
class SignInDeadline : public Login {
 protected:
  std::vector<std::int64_t> flow_waits;
  int pauses = 0;

  LoginHooks hooks(std::int64_t pause_seconds, std::function<void()> on_pause) {
    LoginHooks h;
    h.flow.clock = h.stored.clock = &TestTime::clock;
    h.flow.open_browser = [](const std::string&) -> kvt::result::Outcome<void> { return {}; };
    h.flow.sleep = [this](http::Runtime&, std::chrono::milliseconds d) -> http::Result<void> {
      flow_waits.push_back(d.count());
      TestTime::pass(d);
      return {};
    };
    h.stored.lock_pause = [this, pause_seconds, on_pause](http::Runtime&, std::chrono::milliseconds) {
      TestTime::pass(std::chrono::seconds(pause_seconds));
      on_pause();
      return ++pauses < 20;  // a wait that never ends at the deadline ends here, as at a signal
    };
    return h;
  }
};

TEST_F(SignInDeadline, AWaitThatOutlastsTheDeadlineEndsWithTheExpiry) {
  http::Runtime rt;
  auto other = lock_sign_in(rt, *config, auth.auth_url());
  ASSERT_TRUE(other && other->lock);
  auto r = device_login(rt, *config, hooks(60, [] {}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Server returned error response: expired_token: This device code has expired.");
  EXPECT_FALSE(r.error().interrupted);
  EXPECT_EQ(pauses, 6);  // the wait reached past 300 s at its sixth pause
  for (const auto& seen : auth.server().requests()) EXPECT_FALSE(seen.path.ends_with("/device/code")) << seen.path;
}

TEST_F(SignInDeadline, TheFlowAfterAWaitGetsTheRestOfTheTime) {
  auth.set(R"({"hold": 0, "interval": 60})");
  http::Runtime rt;
  std::optional<SignInTurn> other = lock_sign_in(rt, *config, auth.auth_url()).value();
  // The other sign-in ends (without a token) after 200 s.
  auto r = device_login(rt, *config, hooks(100, [&] {
                          if (pauses == 1) other.reset();
                        }));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Server returned error response: expired_token: This device code has expired.");
  // Polls at 200 and 260 s; the last wait reaches just past 300 s.
  EXPECT_EQ(flow_waits, (std::vector<std::int64_t>{60000, 40001}));
}

TEST_F(Login, CallersThatWaitedForASignInTheUserDeniedEndWithItsDenial) {
  auth.set(R"({"hold": 0, "deny": true})");
  constexpr int kCallers = 3;
  std::atomic<int> waiting{0};
  LoginHooks h;
  // Each caller that waits for the sign-in counts itself once; the user denies at the page once
  // the others wait.
  h.stored.lock_pause = [&](http::Runtime& rt, std::chrono::milliseconds pause) {
    thread_local bool counted = false;
    if (!std::exchange(counted, true)) ++waiting;
    return rt.sleep(pause).has_value();
  };
  h.flow.open_browser = [&](const std::string& url) -> kvt::result::Outcome<void> {
    for (int i = 0; i < 2000 && waiting < kCallers - 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    http::Runtime rt;
    auto client = http::Client::build({}).value();
    (void)rt.send(client, http::RequestBuilder("GET", url).build().value());
    return {};
  };
  std::vector<std::string> errors(kCallers);
  {
    std::vector<std::jthread> callers;
    for (int i = 0; i < kCallers; ++i) {
      callers.emplace_back([&, i] {
        http::Runtime rt;
        auto r = device_login(rt, *config, h);
        errors[i] = r ? "signed in" : r.error().text;
      });
    }
  }
  EXPECT_EQ(waiting, kCallers - 1);
  for (const auto& e : errors) {
    EXPECT_EQ(e, "Server returned error response: access_denied: The user denied the request (see http://docs/denied)");
  }
  int device_codes = 0;
  for (const auto& seen : auth.server().requests()) device_codes += seen.path.ends_with("/device/code");
  EXPECT_EQ(device_codes, 1);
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
