// The locks of tokens.json: the lock file beside the file a write replaces, the bytes standing for
// the file and for each authorisation server, and the waits for them.
#include "kvt_client_auth/auth/token_locks.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "files/folder_owner.hpp"
#include "held_locks.hpp"
#include "kvt_client_auth/auth/token_file.hpp"
#include "kvt_client_auth/config/files.hpp"
#include "private_files.hpp"

namespace kvt::kvt_client_auth {

namespace {

// How long a wait for a lock pauses between two attempts: short enough that Ctrl-C acts at once,
// long enough that the waiting costs nothing.
constexpr std::chrono::milliseconds kLockPause{50};

// The byte of the file's own lock; the servers' bytes lie above it.
constexpr off_t kFileByte = 0;

ProviderError lock_error(const std::string& path, std::string_view reason) {
  return ProviderError{"Unable to open file " + path + ". " + std::string(reason), {}, false};
}

ProviderError interrupted() { return ProviderError{"interrupted", {}, true}; }

// The byte that stands for an authorisation server: 1 + FNV-1a of its auth URL's key, the same in
// every process and never the file's byte.
off_t server_byte(std::string_view auth_url) {
  auto key = token_key(auth_url);
  std::string_view text = key ? std::string_view(*key) : auth_url;
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return static_cast<off_t>(1 + (h & 0x3fffffff));
}

int open_retrying(const std::string& path, int flags, mode_t mode) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// One pause of a wait; false when a signal ended it.
bool pause(http::Runtime& rt, const StoredTokenHooks& hooks) {
  return hooks.lock_pause ? hooks.lock_pause(rt, kLockPause) : rt.sleep(kLockPause).has_value();
}

// Waits for the lock at `byte`: first this process's turn at it, then the lock itself, which other
// processes may hold. Never a blocking lock call: its wait could neither be interrupted by Ctrl-C
// nor let the interpreter's other threads run. With `end_at_failure`, a failure noted by a holder
// of this process while the caller waited for its turn ends the wait.
Result<SignInTurn> take(http::Runtime& rt, const Config& config, off_t byte, const StoredTokenHooks& hooks,
                        bool end_at_failure) {
  std::string path;
  auto shared = held_locks::share([&]() -> Result<files::Descriptor> {
    auto file = open_lock_file(config);
    if (!file) return std::unexpected(std::move(file.error()));
    path = std::move(file->path);
    return std::move(file->fd);
  });
  if (!shared) return std::unexpected(std::move(shared.error()));
  const held_locks::Share share = *shared;
  const std::uint64_t seen = held_locks::failures(share, byte);
  while (!held_locks::try_claim(share, byte)) {
    if (!pause(rt, hooks)) {
      held_locks::unshare(share);
      return std::unexpected(interrupted());
    }
  }
  // From here on the lock object gives the claim and the share back.
  SignInTurn turn;
  turn.lock.emplace(share.entry, byte);
  if (end_at_failure) {
    if (auto failed = held_locks::failure_after(share, byte, seen)) {
      turn.lock.reset();
      turn.failed = std::move(failed);
      return turn;
    }
  }
  for (;;) {
    const int error = held_locks::try_lock(share, byte);
    if (error == 0) return turn;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK) return std::unexpected(lock_error(path, os_error_text(error)));
    if (!pause(rt, hooks)) return std::unexpected(interrupted());
  }
}

Result<TokenFileLock> take_lock(http::Runtime& rt, const Config& config, off_t byte, const StoredTokenHooks& hooks) {
  auto turn = take(rt, config, byte, hooks, false);
  if (!turn) return std::unexpected(std::move(turn.error()));
  return std::move(*turn->lock);
}

}  // namespace

TokenFileLock::~TokenFileLock() {
  if (share_ == 0) return;
  held_locks::release(held_locks::Share{share_}, static_cast<off_t>(byte_));
  held_locks::unshare(held_locks::Share{share_});
}

void TokenFileLock::share_failure(const ProviderError& failure) const {
  if (share_ != 0) held_locks::note_failure(held_locks::Share{share_}, static_cast<off_t>(byte_), failure);
}

Result<LockFile> open_lock_file(const Config& config) {
  const std::string path = join_path(config.config_dir, kTokenFileName);
  if (path.find('\0') != std::string::npos) return std::unexpected(lock_error(path, kNulInPath));
  // With the rights of the directory's owner: a run as root in a user's folder follows no link
  // there that the user could not follow, and the folders and lock files it makes are the user's
  // (see folder_owner.hpp).
  auto rights = files::FolderOwnerRights::take(config.config_dir);
  if (!rights) return std::unexpected(lock_error(path, os_error_text(rights.error())));
  // Without its directory a completed sign-in could never be saved.
  if (!make_private_dirs(config.config_dir)) return std::unexpected(lock_error(path, os_error_text(errno)));
  auto target = link_target(path);
  if (!target) return std::unexpected(lock_error(path, target.error().text));
  const std::string lock_path = *target + ".lock";
  files::Descriptor fd(open_retrying(lock_path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.valid()) return LockFile{std::move(fd), lock_path};
  const int refused = errno;
  if (refused == EACCES || refused == EPERM || refused == EROFS) {
    // A directory that takes no new file (a mounted secret, a folder of another user's) but a token
    // file that can be written: its renewals and sign-ins lock the file itself.
    files::Descriptor file(open_retrying(*target, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0));
    struct stat st{};
    if (file.valid() && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode)) return LockFile{std::move(file), *target};
  }
  return std::unexpected(lock_error(lock_path, os_error_text(refused)));
}

Result<TokenFileLock> lock_token_file(http::Runtime& rt, const Config& config, const StoredTokenHooks& hooks) {
  return take_lock(rt, config, kFileByte, hooks);
}

Result<TokenFileLock> lock_auth_server(http::Runtime& rt, const Config& config, std::string_view auth_url,
                                       const StoredTokenHooks& hooks) {
  return take_lock(rt, config, server_byte(auth_url), hooks);
}

Result<SignInTurn> lock_sign_in(http::Runtime& rt, const Config& config, std::string_view auth_url,
                                const StoredTokenHooks& hooks) {
  return take(rt, config, server_byte(auth_url), hooks, true);
}

}  // namespace kvt::kvt_client_auth
