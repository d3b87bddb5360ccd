#include "held_locks.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace kvt::kvt_client_auth::held_locks {

namespace {

// A table without a mutex: the child's handler runs where another thread of the parent may have
// been half-way through a change, and must neither wait nor allocate. A lock that finds the table
// full is still unlocked explicitly; only a child made while it is held keeps a copy.
// Each slot holds a descriptor plus one, so that the zero it starts with means "empty".
constexpr std::size_t kSlots = 64;
std::array<std::atomic<int>, kSlots> slots{};

// In the child only: closing a copy leaves the parent's lock as it is (no unlock here).
void close_copies_in_child() {
  for (auto& s : slots) {
    int held = s.exchange(0, std::memory_order_relaxed);
    if (held > 0) ::close(held - 1);
  }
}

}  // namespace

void add(int fd) {
  static const int registered = pthread_atfork(nullptr, nullptr, close_copies_in_child);
  (void)registered;
  for (auto& s : slots) {
    int empty = 0;
    if (s.compare_exchange_strong(empty, fd + 1, std::memory_order_acq_rel)) return;
  }
}

void release(int fd) {
  if (fd < 0) return;
  (void)::flock(fd, LOCK_UN);
  struct flock everything{};
  everything.l_type = F_UNLCK;
  everything.l_whence = SEEK_SET;  // from the start to the end, whatever was locked
  (void)::fcntl(fd, F_OFD_SETLK, &everything);
  for (auto& s : slots) {
    int held = fd + 1;
    if (s.compare_exchange_strong(held, 0, std::memory_order_acq_rel)) break;
  }
  ::close(fd);
}

}  // namespace kvt::kvt_client_auth::held_locks
