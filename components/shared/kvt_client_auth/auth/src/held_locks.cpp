#include "held_locks.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "files/os_error.hpp"

namespace kvt::kvt_client_auth::held_locks {

namespace {

// Who may lock one byte in this process, and the failures of the work done under it.
struct Claim {
  bool held = false;
  std::uint64_t failures = 0;
  std::optional<ProviderError> last_failure;
};

struct Entry {
  std::uint64_t number;
  dev_t dev;
  ino_t ino;
  int fd;
  std::size_t shares;
  std::map<off_t, Claim> claims;
};

// The table and its mutex. The mutex is held only for the table's own changes (and the opening of
// a lock file), never across a wait, so that a fork, which takes it first, never waits long.
// Never destroyed: threads may still release their locks while the process exits.
pthread_mutex_t table_mutex = PTHREAD_MUTEX_INITIALIZER;
std::vector<Entry>& table() {
  static auto* entries = new std::vector<Entry>();
  return *entries;
}
std::uint64_t next_number = 1;

class Held {
 public:
  Held() { pthread_mutex_lock(&table_mutex); }
  ~Held() { pthread_mutex_unlock(&table_mutex); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

Entry* find(Share share) {
  for (Entry& e : table()) {
    if (e.number == share.entry) return &e;
  }
  return nullptr;
}

void before_fork() { pthread_mutex_lock(&table_mutex); }
void after_fork_in_parent() { pthread_mutex_unlock(&table_mutex); }
// In the child only: closing a copy leaves the parent's locks as they are (no unlock here).
void after_fork_in_child() {
  for (const Entry& e : table()) ::close(e.fd);
  table().clear();
  pthread_mutex_unlock(&table_mutex);
}

struct flock range_of(short type, off_t byte) {
  struct flock range{};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  return range;
}

}  // namespace

Result<Share> share(const std::function<Result<files::Descriptor>()>& open) {
  static const int registered = pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child);
  (void)registered;
  Held held;
  auto opened = open();
  if (!opened) return std::unexpected(std::move(opened.error()));
  struct stat st{};
  if (::fstat(opened->get(), &st) != 0) return std::unexpected(ProviderError{files::os_error_text(errno), {}, false});
  for (Entry& e : table()) {
    if (e.dev == st.st_dev && e.ino == st.st_ino) {
      ++e.shares;
      return Share{e.number};  // `opened` closes: it never held a lock
    }
  }
  table().push_back(Entry{next_number++, st.st_dev, st.st_ino, opened->release(), 1, {}});
  return Share{table().back().number};
}

void unshare(Share share) {
  Held held;
  auto& entries = table();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->number != share.entry) continue;
    if (--it->shares == 0) {
      ::close(it->fd);
      entries.erase(it);
    }
    return;
  }
}

std::uint64_t failures(Share share, off_t byte) {
  Held held;
  Entry* e = find(share);
  return e ? e->claims[byte].failures : 0;
}

bool try_claim(Share share, off_t byte) {
  Held held;
  Entry* e = find(share);
  if (!e) return false;
  Claim& claim = e->claims[byte];
  if (claim.held) return false;
  claim.held = true;
  return true;
}

int try_lock(Share share, off_t byte) {
  int fd = -1;
  {
    Held held;
    if (Entry* e = find(share)) fd = e->fd;
  }
  if (fd < 0) return EBADF;
  // The claim's holder keeps a share: the descriptor stays open while it is used here.
  struct flock range = range_of(F_WRLCK, byte);
  if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return 0;
  return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
}

void release(Share share, off_t byte) {
  Held held;
  Entry* e = find(share);
  if (!e) return;  // a child's copy of its parent's lock: closed at the fork
  struct flock range = range_of(F_UNLCK, byte);
  (void)::fcntl(e->fd, F_OFD_SETLK, &range);
  e->claims[byte].held = false;
}

void note_failure(Share share, off_t byte, ProviderError failure) {
  Held held;
  Entry* e = find(share);
  if (!e) return;
  Claim& claim = e->claims[byte];
  ++claim.failures;
  claim.last_failure = std::move(failure);
}

std::optional<ProviderError> failure_after(Share share, off_t byte, std::uint64_t seen) {
  Held held;
  Entry* e = find(share);
  if (!e) return std::nullopt;
  const Claim& claim = e->claims[byte];
  if (claim.failures <= seen) return std::nullopt;
  return claim.last_failure;
}

}  // namespace kvt::kvt_client_auth::held_locks
