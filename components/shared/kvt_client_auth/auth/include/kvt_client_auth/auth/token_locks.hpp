#pragma once
// The locks of tokens.json: one read-change-replace of the file at a time, and one exchange with
// each authorisation server at a time (a refresh, or a sign-in from before the browser opens until
// its token is stored).
//
// All of them are byte-range locks (F_OFD_SETLK) on one lock file, `<file>.lock` beside the file a
// write replaces: tokens.json, or the end of its chain of links, so that configuration
// directories whose tokens.json lead to one file share its locks. Byte 0 is the file's lock; each
// authorisation server has a byte of its own above it, chosen by its auth URL's key. A lock taker
// always takes a server's lock before the file's, never the other way round.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "files/descriptor.hpp"
#include "http/runtime.hpp"
#include "kvt_client_auth/auth/oauth.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"

namespace kvt::kvt_client_auth {

// How the token-file code tells the time and waits; tests and the Python edge replace them.
struct StoredTokenHooks {
  Clock clock = wall_clock_now;
  // Passes `pause` while another thread or process holds a lock of tokens.json, between two
  // attempts at it; false when a signal (Ctrl-C) ended the wait. Empty: the runtime's sleep, which
  // checks for signals as every other wait of the call does.
  std::function<bool(http::Runtime&, std::chrono::milliseconds)> lock_pause;
};

// A held lock of tokens.json, unlocked explicitly when the object goes. The process keeps one
// descriptor per lock file, shared by its threads, which take turns at each lock; a child made by
// fork closes its copies at once: it never holds, nor waits on, its parent's locks.
class TokenFileLock {
 public:
  // Made by the lock functions below: a share of the process's open lock file and the locked byte.
  TokenFileLock(std::uint64_t share, std::int64_t byte) : share_(share), byte_(byte) {}
  TokenFileLock(TokenFileLock&& other) noexcept
      : share_(std::exchange(other.share_, 0)), byte_(other.byte_) {}
  TokenFileLock& operator=(TokenFileLock&&) = delete;
  TokenFileLock(const TokenFileLock&) = delete;
  TokenFileLock& operator=(const TokenFileLock&) = delete;
  ~TokenFileLock();

  // The work done under this lock failed: the callers of this process that wait for the lock
  // through lock_sign_in end with `failure` rather than do the work again.
  void share_failure(const ProviderError& failure) const;

 private:
  std::uint64_t share_;
  std::int64_t byte_;
};

// The lock file of the configuration's tokens.json, opened (never waits: every file-system step of
// getting a lock's descriptor is here). The lock file `<file>.lock` is made when missing, with mode
// 0600, never through a link, with the owner and group of its directory where the process may set
// them (a run as root leaves none the user cannot open); the configuration directory is made with
// mode 0700 when missing. Where that directory refuses the lock file (no write permission, a
// read-only mount) but the file itself exists and can be written, the locks are taken on the file
// itself. The error is "Unable to open file " with the path and the system's reason.
struct LockFile {
  files::Descriptor fd;
  std::string path;
};
[[nodiscard]] Result<LockFile> open_lock_file(const Config& config);

// The lock of tokens.json itself: every read-change-replace of the file holds it, so that writers
// that overlap, in any process and through any configuration directory whose tokens.json leads to
// the file, each signing in against its own authorisation server, keep every entry instead of the
// last writer's reading alone.
//
// Waits for the lock, `hooks.lock_pause` between attempts. The error is open_lock_file's, the
// same text for a lock the file system refuses, or an interrupted error after a signal.
[[nodiscard]] Result<TokenFileLock> lock_token_file(http::Runtime& rt, const Config& config,
                                                    const StoredTokenHooks& hooks = {});

// The lock of one authorisation server (the auth URL's key), held across an exchange with it (a
// refresh: the client id and the token request): an authorisation server may honour a refresh
// token once only, and the exchanges of other servers go on meanwhile. Waits and fails as
// lock_token_file does.
[[nodiscard]] Result<TokenFileLock> lock_auth_server(http::Runtime& rt, const Config& config, std::string_view auth_url,
                                                     const StoredTokenHooks& hooks = {});

// A sign-in's turn at its authorisation server: the server's lock (as lock_auth_server), or, when
// a sign-in of this process that this caller waited for failed meanwhile, that failure (the caller
// ends with it rather than start another).
struct SignInTurn {
  std::optional<TokenFileLock> lock;
  std::optional<ProviderError> failed;
};
[[nodiscard]] Result<SignInTurn> lock_sign_in(http::Runtime& rt, const Config& config, std::string_view auth_url,
                                              const StoredTokenHooks& hooks = {});

}  // namespace kvt::kvt_client_auth
