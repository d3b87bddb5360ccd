// The locks beside tokens.json: lock files, their waits, and the descriptors a child made by fork
// must not keep.
#include "kvt_client_auth/auth/token_locks.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "held_locks.hpp"
#include "kvt_client_auth/auth/token_file.hpp"
#include "kvt_client_auth/config/files.hpp"
#include "private_files.hpp"

namespace kvt::kvt_client_auth {

namespace {

// How long a wait for the lock pauses between two attempts: short enough that Ctrl-C acts at
// once, long enough that the waiting costs nothing.
constexpr std::chrono::milliseconds kLockPause{50};

// A lock file beside tokens.json: its name followed by `suffix`.
std::string lock_path_of(const Config& config, std::string_view suffix) {
  return join_path(config.config_dir, kTokenFileName) + std::string(suffix);
}

ProviderError lock_error(const std::string& lock_path, std::string reason) {
  return ProviderError{"Unable to open file " + lock_path + ". " + std::move(reason), {}, false};
}

}  // namespace

namespace {

// The byte of the sign-in lock file that stands for `key`: FNV-1a, the same in every process.
off_t byte_of(std::string_view key) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  return static_cast<off_t>(h & 0x3fffffff);
}

// One attempt at the lock: the whole file (flock) or, given a byte, that byte alone.
bool try_lock(int fd, std::optional<off_t> byte) {
  if (!byte) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  struct flock range{};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = *byte;
  range.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
  if (errno == EACCES || errno == EAGAIN) errno = EWOULDBLOCK;
  return false;
}

Result<TokenFileLock> lock_beside_tokens(http::Runtime& rt, const Config& config, std::string_view suffix,
                                         std::optional<off_t> byte, const StoredTokenHooks& hooks) {
  const std::string path = lock_path_of(config, suffix);
  if (path.find('\0') != std::string::npos) return std::unexpected(lock_error(path, std::string(kNulInPath)));
  // Without its directory a completed sign-in could never be saved.
  if (!make_private_dirs(config.config_dir)) {
    return std::unexpected(lock_error(join_path(config.config_dir, kTokenFileName), os_error_text(errno)));
  }
  int opened = -1;
  do {
    opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) return std::unexpected(lock_error(path, os_error_text(errno)));
  held_locks::add(opened);
  TokenFileLock lock(opened);
  // A lock file made by a run as root must not shut the user out of every later renewal and sign-in.
  same_owner_as(opened, config.config_dir.empty() ? "." : config.config_dir);
  // Never a blocking flock: its wait could neither be interrupted by Ctrl-C (the call is made again
  // after EINTR) nor let the interpreter's other threads run. Attempts with pauses between them.
  for (;;) {
    if (try_lock(opened, byte)) return lock;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return std::unexpected(lock_error(path, os_error_text(errno)));
    bool go_on = hooks.lock_pause ? hooks.lock_pause(rt, kLockPause) : rt.sleep(kLockPause).has_value();
    if (!go_on) return std::unexpected(ProviderError{"interrupted", {}, true});
  }
}

}  // namespace

TokenFileLock::~TokenFileLock() { held_locks::release(fd_); }

Result<TokenFileLock> lock_token_file(http::Runtime& rt, const Config& config, const StoredTokenHooks& hooks) {
  return lock_beside_tokens(rt, config, ".lock", std::nullopt, hooks);
}

Result<TokenFileLock> lock_sign_in(http::Runtime& rt, const Config& config, std::string_view auth_url,
                                   const StoredTokenHooks& hooks) {
  auto key = token_key(auth_url);
  return lock_beside_tokens(rt, config, ".sign-in.lock", byte_of(key ? *key : auth_url), hooks);
}

}  // namespace kvt::kvt_client_auth
