// The device flow against the fake authorisation server, with a fake clock and a fake browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "../../auth/tests/auth_fixture.hpp"
#include "kvt_client_auth/auth/client_id.hpp"
#include "kvt_client_auth/login/device_flow.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kvt_client_auth {
namespace {

using testing::AuthServer;
using testing::FakeServer;
using testing::ScopedEnv;
using testing::TempDir;

// A clock that only the fake waits move; each wait is recorded.
struct FakeTime {
  // Never set back between tests: each one starts where the last left the clock, so the tests
  // compare the waits and not absolute times.
  static inline Timestamp now{1767608430, 0};
  // In milliseconds and shared by the whole process. fake_hooks() clears it, so a second call to
  // fake_hooks() drops what an earlier flow recorded.
  static inline std::vector<std::int64_t> waits_ms;
  static Timestamp clock() { return now; }
};

// With `approve` set, the browser hook visits the page itself before it returns, so the approval
// is in place before the first poll. Without it the hook still reports success, and the flow polls
// on until something else ends it.
DeviceFlowHooks fake_hooks(bool approve = true) {
  FakeTime::waits_ms.clear();
  DeviceFlowHooks h;
  h.clock = &FakeTime::clock;
  h.sleep = [](http::Runtime&, std::chrono::milliseconds d) -> http::Result<void> {
    FakeTime::waits_ms.push_back(d.count());
    // Whole seconds and the rest are added apart: a wait of 300'001 ms moves the clock by 300 s
    // and then by 1'000'000 ns.
    FakeTime::now = add_seconds(FakeTime::now, static_cast<std::uint64_t>(d.count() / 1000));
    FakeTime::now.nanos += static_cast<std::int32_t>(d.count() % 1000) * 1'000'000;
    // Keeps nanos below one second: 999'000'000 plus 1'000'000 becomes 0 with one more second. One
    // carry is enough, as the part added is itself less than a second.
    if (FakeTime::now.nanos >= 1'000'000'000) {
      FakeTime::now.nanos -= 1'000'000'000;
      FakeTime::now.seconds += 1;
    }
    return {};
  };
  // The user signs in at the page (or never does).
  h.open_browser = [approve](const std::string& url) -> kvt::result::Outcome<void> {
    if (approve) {
      // The hook is given no runtime, so the visit makes its own. Its result is dropped: a failed
      // visit shows up only as a sign-in that was never approved.
      http::Runtime rt;
      auto client = http::Client::build({}).value();
      (void)rt.send(client, http::RequestBuilder("GET", url).build().value());
    }
    return {};
  };
  return h;
}

DeviceConfig config_for(const AuthServer& auth) {
  return device_config(auth.auth_url(), "http://app.example.com", "kvt-cli").value();
}

TEST(DeviceConfigTest, Addresses) {
  auto c = device_config("https://auth.example.com", "https://app.example.com", "id").value();
  EXPECT_EQ(c.device_auth_url.href(), "https://auth.example.com/oauth2/device/code");
  EXPECT_EQ(c.token_url.href(), "https://auth.example.com/oauth2/device/token");
  EXPECT_EQ(c.auth_url.href(), "https://auth.example.com/oauth2/auth");
  // The paths are appended to the auth URL as text, so a slash at its end is kept and doubled.
  EXPECT_EQ(device_config("https://auth.example.com/", "https://app", "id")->token_url.href(),
            "https://auth.example.com//oauth2/device/token");
  EXPECT_EQ(c.debug(),
            "DeviceConfig { client_id: \"id\", device_auth_url: \"https://auth.example.com/oauth2/device/code\", "
            "token_url: \"https://auth.example.com/oauth2/device/token\", auth_url: \"https://auth.example.com/oauth2/auth\", "
            "scopes: [\"offline_access\", \"openid\", \"email\", \"profile\"], redirect_url: \"https://app.example.com/\" }");
  // Both addresses must be absolute. The message is the same for either, so it does not tell which
  // one was wrong.
  EXPECT_EQ(device_config("auth", "https://app", "id").error().text, "relative URL without a base");
  EXPECT_EQ(device_config("https://auth", "app", "id").error().text, "relative URL without a base");
}

TEST(DeviceFlow, FirstPollAtOnceThenAtTheInterval) {
  AuthServer auth;
  // Three polls and two waits: the poll at 0 s and the next are told to slow down, which adds 5 s
  // each time, and the third gets the token. The first poll leaves no entry in waits_ms.
  auth.set(R"({"slow_down": 2, "interval": 7})");
  http::Runtime rt;
  tracing::RecordingSink sink;
  auto token = run_device_flow(rt, config_for(auth), fake_hooks());
  ASSERT_TRUE(token) << token.error().text;
  EXPECT_EQ(token->access_token, "access-token-1");
  EXPECT_EQ(token->refresh_token, "refresh-token-1");
  EXPECT_EQ(token->expires_in, 3600u);
  // Two slow_down answers lengthen 7 s to 12 s and then 17 s.
  EXPECT_EQ(FakeTime::waits_ms, (std::vector<std::int64_t>{12'000, 17'000}));
  auto seen = auth.server().requests();
  // Guards seen[0] and seen.back(): the device request comes first and the successful poll last,
  // with the browser's page visit and the other polls between them.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].body, "scope=offline_access+openid+email+profile&client_id=kvt-cli");
  EXPECT_EQ(seen.back().body,
            "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=device-code-1&client_id=kvt-cli");
  // The client names itself by client_id in the form body, so no request needs this header.
  for (const auto& r : seen) EXPECT_FALSE(r.header("authorization")) << r.path;
  for (std::string_view secret : {"device-code-1", "USER-CODE", "access-token-1", "refresh-token-1"})
    EXPECT_EQ(sink.everything().find(secret), std::string::npos) << secret;
}

TEST(DeviceFlow, DefaultIntervalAndTheBrowserPage) {
  AuthServer auth;
  auto hooks = fake_hooks(false);
  std::string opened;
  // Counted down by the sleep hook: the polls at 0, 5 and 10 s find the code pending, the page is
  // visited during the third wait, and the poll at 15 s succeeds.
  int polls_before_approval = 3;
  hooks.open_browser = [&](const std::string& url) -> kvt::result::Outcome<void> {
    opened = url;
    return {};
  };
  // A copy taken before the hook is replaced; calling hooks.sleep from inside its own replacement
  // would recurse without end.
  auto inner = hooks.sleep;
  hooks.sleep = [&](http::Runtime& rt, std::chrono::milliseconds d) {
    if (--polls_before_approval == 0) {
      auto client = http::Client::build({}).value();
      (void)rt.send(client, http::RequestBuilder("GET", opened).build().value());
    }
    return inner(rt, d);
  };
  http::Runtime rt;
  ASSERT_TRUE(run_device_flow(rt, config_for(auth), hooks));
  EXPECT_EQ(opened, auth.server().url("/auth/verify"));  // not verification_uri_complete
  EXPECT_EQ(FakeTime::waits_ms, (std::vector<std::int64_t>{5000, 5000, 5000}));
}

TEST(DeviceFlow, EndsAfterThreeHundredSeconds) {
  AuthServer auth;
  // The server's 900 s is longer than the flow's own limit, so the 300 s limit is the one that
  // ends it. Five waits of 60 s use it up exactly, which leaves 1 ms to get past it.
  auth.set(R"({"expires_in": 900, "interval": 60})");
  http::Runtime rt;
  auto r = run_device_flow(rt, config_for(auth), fake_hooks(false));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Server returned error response: expired_token: This device code has expired.");
  // Polls at 0, 60, ..., 300 s; the last wait reaches just past the deadline.
  EXPECT_EQ(FakeTime::waits_ms, (std::vector<std::int64_t>{60000, 60000, 60000, 60000, 60000, 1}));
}

TEST(DeviceFlow, AHugeIntervalNeverWaitsPastTheDeadline) {
  AuthServer auth;
  // The largest unsigned 64-bit number: turned into milliseconds it would overflow, so the wait
  // must be cut to the 300 s left plus 1 ms.
  auth.set(R"({"interval": 18446744073709551615})");
  http::Runtime rt;
  auto r = run_device_flow(rt, config_for(auth), fake_hooks(false));
  ASSERT_FALSE(r);
  EXPECT_EQ(FakeTime::waits_ms, (std::vector<std::int64_t>{300'001}));
}

TEST(DeviceFlow, LostConnectionsAreRetriedWithDoubledIntervals) {
  AuthServer auth;
  auth.set(R"({"interval": 3})");
  // Only the token address is changed below; the device request still reaches the working server,
  // so the flow gets a code to poll with.
  auto c = config_for(auth);
  // The token endpoint drops every connection: 3 s doubled to 6, then capped at 10.
  c.token_url = url::Url::parse(FakeServer::shared().url("/drop")).value();
  http::Runtime rt;
  auto r = run_device_flow(rt, c, fake_hooks(false));
  ASSERT_FALSE(r);
  // Guards the three indexed reads. Later waits are left out, since the deadline cuts the last one
  // short.
  ASSERT_GE(FakeTime::waits_ms.size(), 3u);
  EXPECT_EQ(FakeTime::waits_ms[0], 6000);
  EXPECT_EQ(FakeTime::waits_ms[1], 10000);
  EXPECT_EQ(FakeTime::waits_ms[2], 10000);
  EXPECT_EQ(r.error().text, "Server returned error response: expired_token: This device code has expired.");
}

TEST(DeviceFlow, Failures) {
  AuthServer auth;
  http::Runtime rt;
  // Denied at the page.
  auth.set(R"({"deny": true})");
  // Here the visit by fake_hooks() is what delivers the denial. The text joins the error code, its
  // description and its link.
  EXPECT_EQ(run_device_flow(rt, config_for(auth), fake_hooks()).error().text,
            "Server returned error response: access_denied: The user denied the request (see http://docs/denied)");
  // The device authorization request fails: no browser is opened.
  struct Case {
    std::string settings, text;
  };
  // A JSON error with only a code, an empty body and a body that is not JSON each give their own
  // message; the unparsable body is not quoted in it.
  const Case cases[] = {
      {R"({"device_status": 400, "device_body": "{\"error\":\"invalid_client\"}"})",
       "Server returned error response: invalid_client"},
      {R"({"device_status": 503, "device_body": ""})", "Other error: server returned empty error response"},
      {R"({"device_status": 500, "device_body": "<html>"})", "Failed to parse server response"},
  };
  for (const auto& c : cases) {
    // A new server for each case, so that no setting carries over to the next.
    AuthServer fresh;
    fresh.set(c.settings);
    auto hooks = fake_hooks();
    bool opened = false;
    hooks.open_browser = [&](const std::string&) -> kvt::result::Outcome<void> {
      opened = true;
      return {};
    };
    EXPECT_EQ(run_device_flow(rt, config_for(fresh), hooks).error().text, c.text);
    EXPECT_FALSE(opened);
  }
  auto c = config_for(auth);
  // Nothing is expected to listen on port 1, so the connection itself fails, and the message does
  // not name the address.
  c.device_auth_url = url::Url::parse("http://127.0.0.1:1/code").value();
  EXPECT_EQ(run_device_flow(rt, c, fake_hooks()).error().text, "Request failed");
  // A browser that cannot start ends the flow before any poll.
  AuthServer fresh;
  auto hooks = fake_hooks();
  hooks.open_browser = [](const std::string&) -> kvt::result::Outcome<void> { return kvt::result::fail(kvt::result::Failure::exception("no browser")); };
  EXPECT_EQ(run_device_flow(rt, config_for(fresh), hooks).error().text, "no browser");
  // The one request is the device authorization that came before the browser.
  EXPECT_EQ(fresh.server().requests().size(), 1u);
}

// The system's opener: `open` from the search path, else `xdg-open`; a fake records the URL.
class Opener : public ::testing::Test {
 protected:
  // Declared first because `log` and `env` are built from it; on destruction the environment is
  // restored before the directory goes.
  TempDir bin;
  std::string log = bin / "opened.log";
  ScopedEnv env{{"KVT_FAKE_OPENER_LOG", log}, {"KVT_FAKE_OPENER_VISIT", "0"}};

  // One fake serves both names: its record begins with the name it was started under, which shows
  // which opener was chosen.
  void install(const char* name) const {
    std::filesystem::create_symlink(KVT_FAKE_OPENER, bin / name);
  }
  std::string opened() const {
    // The opener runs on its own: wait for its record.
    for (int i = 0; i < 200; ++i) {
      // The closing newline marks a complete record, so a half-written line is not returned.
      if (auto text = testing::read_text(log); text && text->ends_with('\n')) return *text;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // Reached after 200 tries of 25 ms, about 5 s: the comparison then fails instead of the test
    // hanging.
    return "";
  }
};

TEST_F(Opener, PrefersOpenThenXdgOpen) {
  install("open");
  install("xdg-open");
  // The fake's interpreter comes from the system directories, which have neither opener.
  ScopedEnv path{{"PATH", "/nonexistent:" + bin.path() + ":/usr/bin:/bin"}};
  // No shell is involved: the URL is a single argument, so its `&` arrives unchanged.
  ASSERT_TRUE(launch_browser("http://x/verify?a=1&b=2"));
  EXPECT_EQ(opened(), "open http://x/verify?a=1&b=2\n");
}

TEST_F(Opener, XdgOpenWhereThereIsNoOpen) {
  install("xdg-open");
  // `open` is tried in all three directories before `xdg-open` is tried in the first.
  ScopedEnv path{{"PATH", bin.path() + ":/usr/bin:/bin"}};
  ASSERT_TRUE(launch_browser("http://x/verify"));
  EXPECT_EQ(opened(), "xdg-open http://x/verify\n");
}

TEST_F(Opener, NeitherOpenerFound) {
  // The directory holds no opener here, so both searches end in ENOENT and the message names both.
  ScopedEnv path{{"PATH", bin.path()}};
  EXPECT_EQ(launch_browser("http://x").error().text,
            "failed to launch browser via `open` or `xdg-open`: No such file or directory (os error 2)");
  testing::TempDir other;
  // Without the execute bit execve fails with EACCES, which does not count as not found: the
  // failure is put down to `open`, and `xdg-open` is not tried.
  other.write("open", "not a program", 0644);
  // Destroyed before `path`, so PATH goes back in two steps to its value before the test.
  ScopedEnv path2{{"PATH", other.path()}};
  EXPECT_EQ(launch_browser("http://x").error().text, "failed to launch browser via `open`: Permission denied (os error 13)");
}

}  // namespace
}  // namespace kvt::kvt_client_auth
