#pragma once
// The locks of tokens.json: one read-change-replace of the file at a time, and one sign-in at a time
// per authorisation server.
#include <chrono>
#include <functional>
#include <string_view>
#include <utility>

#include "http/runtime.hpp"
#include "kvt_client_auth/auth/oauth.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"

namespace kvt::kvt_client_auth {

// How the token-file code tells the time and waits; tests and the Python edge replace them.
struct StoredTokenHooks {
  Clock clock = wall_clock_now;
  // Passes `pause` while another process holds the lock of tokens.json, between two attempts at
  // it; false when a signal (Ctrl-C) ended the wait. Empty: the runtime's sleep, which checks for
  // signals as every other wait of the call does.
  std::function<bool(http::Runtime&, std::chrono::milliseconds)> lock_pause;
};

// An exclusive advisory lock on a file beside the configuration's tokens.json, held until
// the object goes and then unlocked explicitly. The lock files are created (mode 0600, never
// through a link, the directory with mode 0700 when missing) with the directory's owner and group
// where the process may set them, so that a run as root leaves none the user cannot open; they are
// never removed. A child made by fork closes its copies of the held locks' descriptors at once:
// it never holds, nor waits on, its parent's lock.
class TokenFileLock {
 public:
  explicit TokenFileLock(int fd) : fd_(fd) {}
  TokenFileLock(TokenFileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TokenFileLock& operator=(TokenFileLock&&) = delete;
  TokenFileLock(const TokenFileLock&) = delete;
  TokenFileLock& operator=(const TokenFileLock&) = delete;
  ~TokenFileLock();

 private:
  int fd_;
};

// The lock of tokens.json itself (tokens.json.lock). Every read-change-replace of the file holds
// it, so that writers in other processes that overlap, each signing in against its own
// authorisation server, keep every entry instead of the last writer's reading alone; a refresh
// holds it across its exchange (see load_or_refresh_stored_token).
//
// Waits for the lock, `hooks.lock_pause` between attempts. The error is "Unable to open file "
// with the lock file's path and the system's reason, or an interrupted error after a signal.
[[nodiscard]] Result<TokenFileLock> lock_token_file(http::Runtime& rt, const Config& config,
                                                    const StoredTokenHooks& hooks = {});

}  // namespace kvt::kvt_client_auth
