// The stored token of the configured authorisation server, renewed against the fake server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <optional>

#include "auth_fixture.hpp"
#include "kvt_client_auth/auth/rfc3339.hpp"
#include "kvt_client_auth/auth/token_file.hpp"
#include "kvt_client_auth/auth/token_file_provider.hpp"
#include "files/descriptor.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kvt_client_auth {
namespace {

using testing::AuthServer;
using testing::ScopedEnv;
using testing::TempDir;

Timestamp g_now{1767608430, 0};
Timestamp fixed_now() { return g_now; }

std::string entry_json(std::string_view key, std::string_view access, std::optional<std::string_view> refresh,
                       std::optional<std::string_view> expiry) {
  std::string out = "{\"" + std::string(key) + "\":{\"access_token\":\"" + std::string(access) + "\",\"token_type\":\"bearer\"";
  if (refresh) out += ",\"refresh_token\":\"" + std::string(*refresh) + "\"";
  if (expiry) out += ",\"expiry\":\"" + std::string(*expiry) + "\"";
  return out + "}}";
}

class StoredToken : public ::testing::Test {
 protected:
  AuthServer auth;
  TempDir home;
  TempDir other_home;
  ScopedEnv env{{"KVT_CLI_HOME", other_home.path()}};
  Config config = auth.config(home.path());
  StoredTokenHooks hooks{&fixed_now};

  std::optional<SerdeToken> load() {
    http::Runtime rt;
    return load_or_refresh_stored_token(rt, config, hooks).value();
  }
};

TEST_F(StoredToken, NothingWithoutAFileOrEntry) {
  EXPECT_FALSE(load());
  home.write("tokens.json", entry_json("http://elsewhere", "a", std::nullopt, std::nullopt));
  EXPECT_FALSE(load());
  home.write("tokens.json", "garbage");
  EXPECT_FALSE(load());
}

TEST_F(StoredToken, FallsBackToTheDefaultDirectoryFile) {
  other_home.write("tokens.json", entry_json(auth.auth_url(), "from-default", std::nullopt, std::nullopt));
  auto t = load();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->access_token, "from-default");
  // The provider writes it back into the configuration's own directory, read first from then on.
  http::Runtime rt;
  ASSERT_TRUE(fetch_stored_token(rt, config, hooks));
  EXPECT_NE(testing::read_text(home / "tokens.json")->find("from-default"), std::string::npos);
}

TEST_F(StoredToken, ReturnedUnchangedWhenItNeedsNoRefresh) {
  struct Case {
    std::optional<std::string_view> refresh, expiry;
  };
  for (const Case& c : {Case{"r", std::nullopt}, Case{std::nullopt, "2000-01-01T00:00:00Z"},
                        Case{"r", "2026-01-05T10:20:30Z"} /* equal to now: still valid */}) {
    home.write("tokens.json", entry_json(auth.auth_url(), "kept", c.refresh, c.expiry));
    auto t = load();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->access_token, "kept");
  }
  EXPECT_TRUE(auth.server().requests().empty());  // nothing was sent
}

TEST_F(StoredToken, ExpiredEntriesAreRefreshedAndStored) {
  // The fake server only accepts refresh tokens it issued.
  home.write("tokens.json", entry_json(auth.auth_url(), "old-access", "unknown-refresh", "2026-01-05T10:20:29.999999999Z"));
  // A refresh the server refuses gives nothing and leaves the entry as it was.
  tracing::RecordingSink sink;
  EXPECT_FALSE(load());
  EXPECT_NE(testing::read_text(home / "tokens.json")->find("old-access"), std::string::npos);
  EXPECT_EQ(sink.events_with("Refreshing token with expiry of 2026-01-05T10:20:29.999999999Z").size(), 1u);
  auto seen = auth.server().requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_TRUE(seen[0].path.ends_with("/auth/s/oauth2/device/clientid"));
  EXPECT_TRUE(seen[1].path.ends_with("/auth/s/oauth2/token"));
  EXPECT_EQ(seen[1].body, "grant_type=refresh_token&refresh_token=unknown-refresh&client_id=kvt-cli");
  EXPECT_FALSE(seen[1].header("authorization"));
  EXPECT_EQ(sink.everything().find("unknown-refresh"), std::string::npos);
  EXPECT_EQ(sink.everything().find("old-access"), std::string::npos);
}

TEST_F(StoredToken, RefreshAgainstTheServer) {
  // Sign in once on the fake server (device grant) to obtain a refresh token it knows.
  auth.set(R"({"token_expires_in": 9})");
  http::Runtime rt;
  auto client = http::Client::build({}).value();
  auto device = request_device_authorization(rt, client, auth.auth_url() + "/oauth2/device/code",
                                             {{"scope", "offline_access openid email profile"}, {"client_id", "kvt-cli"}})
                    .value();
  (void)rt.send(client, http::RequestBuilder("GET", device.verification_uri).build().value());
  auto first = request_token(rt, client, auth.auth_url() + "/oauth2/device/token",
                             {{"grant_type", "urn:ietf:params:oauth:grant-type:device_code"},
                              {"device_code", device.device_code},
                              {"client_id", "kvt-cli"}})
                   .value();
  SerdeToken stored = stored_token_from_response(first, g_now);
  ASSERT_TRUE(store_token(stored, config, auth.auth_url(), rt));
  // Its lifetime of 9 s minus the 10 s margin: already expired.
  tracing::RecordingSink sink;
  auto renewed = load();
  ASSERT_TRUE(renewed);
  EXPECT_EQ(renewed->access_token, "access-token-2");
  EXPECT_EQ(renewed->refresh_token, "refresh-token-2");
  EXPECT_EQ(renewed->expiry, (Timestamp{g_now.seconds - 1, 0}));
  EXPECT_NE(testing::read_text(home / "tokens.json")->find("access-token-2"), std::string::npos);
  for (std::string_view secret : {"access-token-1", "access-token-2", "refresh-token-1", "refresh-token-2"})
    EXPECT_EQ(sink.everything().find(secret), std::string::npos) << secret;

  // An answer without refresh token stores an entry without one, returned unrefreshed after expiry.
  auth.set(R"({"refresh": false, "token_expires_in": null})");
  renewed = load();
  ASSERT_TRUE(renewed);
  EXPECT_EQ(renewed->access_token, "access-token-3");
  EXPECT_FALSE(renewed->refresh_token);
  EXPECT_FALSE(renewed->expiry);
}

TEST_F(StoredToken, AnUnreadableEntryIsSkippedWithAWarningNamingItsKey) {
  home.write("tokens.json", R"({"staging":{"access_token":"s3cret","token_type":"bearer","expiry":1700000000},")" +
                                auth.auth_url() + R"(":{"access_token":"prod","token_type":"bearer"}})");
  tracing::RecordingSink sink;
  auto t = load();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->access_token, "prod");
  auto warned = sink.events_with("Unreadable token entry skipped");
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0].level, tracing::Level::warn);
  EXPECT_EQ(warned[0].target, "kvt_client_auth::auth");
  ASSERT_TRUE(warned[0].field("key"));
  EXPECT_EQ(warned[0].field("key")->value, "staging");
  EXPECT_EQ(sink.everything().find("s3cret"), std::string::npos);
}

// Another holder of `byte` of the lock file: an open file description of its own, as another
// process has.
files::Descriptor hold_byte(const std::string& lock_path, off_t byte) {
  files::Descriptor holder(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  struct flock range{};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  if (::fcntl(holder.get(), F_OFD_SETLK, &range) != 0) holder.reset();
  return holder;
}

// The lock descriptors open in this process: those whose file is `lock_path`.
int lock_descriptors(const std::string& lock_path) {
  int found = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(fd.path(), ec) == lock_path) ++found;
  }
  return found;
}

TEST_F(StoredToken, TheWaitForTheLockPausesAndEndsAtASignal) {
  files::Descriptor holder = hold_byte(home / "tokens.json.lock", 0);
  ASSERT_TRUE(holder.valid());
  int pauses = 0;
  StoredTokenHooks waiting{&fixed_now, [&](http::Runtime&, std::chrono::milliseconds pause) {
                             EXPECT_LE(pause.count(), 100);
                             return ++pauses < 3;
                           }};
  http::Runtime rt;
  auto r = store_token(SerdeToken{"t", {}, {}, {}}, config, auth.auth_url(), rt, waiting);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().interrupted);
  EXPECT_EQ(pauses, 3);
  EXPECT_FALSE(std::filesystem::exists(home / "tokens.json"));
  // Once the holder lets go, the next attempt takes the lock.
  holder.reset();
  pauses = 0;
  ASSERT_TRUE(store_token(SerdeToken{"t", {}, {}, {}}, config, auth.auth_url(), rt, waiting));
  EXPECT_EQ(pauses, 0);
}

TEST_F(StoredToken, ALockEndsWithItsHolderThoughACopyOfItsDescriptorLivesOn) {
  http::Runtime rt;
  std::optional<TokenFileLock> held;
  held.emplace(std::move(lock_token_file(rt, config).value()));
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // A child made by the bare system call runs none of the process's fork handlers: it keeps its
  // copy of the lock's descriptor until the parent's check is done. Only system calls in it.
  pid_t child = static_cast<pid_t>(::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
  if (child == 0) {
    char c;
    (void)::syscall(SYS_read, go[0], &c, 1);
    ::syscall(SYS_exit_group, 0);
  }
  ASSERT_GT(child, 0);
  held.reset();
  // Another holder gets the lock at once: the holder unlocked it before closing its descriptor.
  EXPECT_TRUE(hold_byte(home / "tokens.json.lock", 0).valid());
  (void)!::write(go[1], "x", 1);
  ::close(go[0]);
  ::close(go[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST_F(StoredToken, AChildMadeByForkWhileALockIsHeldKeepsNoLockDescriptor) {
  http::Runtime rt;
  const std::string lock_path = home / "tokens.json.lock";
  auto held = lock_token_file(rt, config);
  ASSERT_TRUE(held);
  auto server = lock_auth_server(rt, config, auth.auth_url());
  ASSERT_TRUE(server);
  ASSERT_EQ(lock_descriptors(lock_path), 1);  // one descriptor for both locks
  pid_t child = ::fork();
  if (child == 0) ::_exit(lock_descriptors(lock_path));  // checked in the child, whoever runs first
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StoredToken, ExchangesWaitForTheirOwnAuthorisationServerOnly) {
  http::Runtime rt;
  StoredTokenHooks no_wait{&fixed_now, [](http::Runtime&, std::chrono::milliseconds) { return false; }};
  auto first = lock_sign_in(rt, config, auth.auth_url("a"));
  ASSERT_TRUE(first && first->lock);
  // The same key: another sign-in and a refresh wait for it, in this process and in others.
  auto same = lock_sign_in(rt, config, auth.auth_url("a") + "/", no_wait);
  ASSERT_FALSE(same);
  EXPECT_TRUE(same.error().interrupted);
  auto refresh = lock_auth_server(rt, config, auth.auth_url("a"), no_wait);
  ASSERT_FALSE(refresh);
  EXPECT_TRUE(refresh.error().interrupted);
  // Other servers and the token file's own lock go on.
  EXPECT_TRUE(lock_sign_in(rt, config, auth.auth_url("b"), no_wait));
  EXPECT_TRUE(lock_auth_server(rt, config, auth.auth_url("c"), no_wait));
  EXPECT_TRUE(lock_token_file(rt, config, no_wait));
  EXPECT_EQ(lock_descriptors(home / "tokens.json.lock"), 1);
  first->lock.reset();
  EXPECT_TRUE(lock_auth_server(rt, config, auth.auth_url("a"), no_wait));
  EXPECT_EQ(lock_descriptors(home / "tokens.json.lock"), 0);  // closed with its last lock
}

TEST_F(StoredToken, ProviderFetch) {
  http::Runtime rt;
  EXPECT_EQ(fetch_stored_token(rt, config, hooks).error().text, "Unable to get or renew token");
  home.write("tokens.json", entry_json(auth.auth_url(), "acc", std::nullopt, "2026-01-05T10:20:30.1239Z"));
  auto t = fetch_stored_token(rt, config, hooks).value();
  EXPECT_EQ(t->headers.get("authorization"), "Bearer acc");
  EXPECT_EQ(t->expires_at, (Timestamp{1767608430, 123000000}));
  home.write("tokens.json", entry_json(auth.auth_url(), "acc", std::nullopt, std::nullopt));
  EXPECT_EQ(fetch_stored_token(rt, config, hooks).value()->expires_at, g_now);  // no expiry: the time of the fetch
  home.write("tokens.json", entry_json(auth.auth_url(), "bad\\nvalue", std::nullopt, std::nullopt));
  EXPECT_EQ(fetch_stored_token(rt, config, hooks).error().text, "failed to parse header value");
  // An API URL whose auth service cannot be derived.
  Config odd = config;
  odd.url = "https://capital.example.org/graphql";
  EXPECT_TRUE(fetch_stored_token(rt, odd, hooks).error().text.starts_with("Unable to derive the auth service URL"));
}

}  // namespace
}  // namespace kvt::kvt_client_auth
