#pragma once
// The lock files this process has open: one descriptor per lock file (its device and inode), shared
// by every thread that waits for or holds one of its byte-range locks (F_OFD_SETLK).
//
// Such a lock belongs to the open file description, which every thread of the process shares and
// which a child made by fork shares too. Hence:
// - the threads of the process take turns per byte through an in-process claim; only the claim's
//   holder locks the byte on the shared descriptor (the description's own locks never exclude
//   each other);
// - a holder unlocks explicitly before the descriptor is closed (an unlock through any copy ends
//   the lock for all of them);
// - a child closes its copies at once, before any of its own code runs, without unlocking: its
//   parent's locks stay the parent's, and the child never holds, nor waits on, them. A child
//   made while one of the parent's threads opens a lock file waits until the descriptor is in the
//   table, so that it never keeps a copy the table does not know.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "files/descriptor.hpp"
#include "kvt_client_auth/token_provider/token.hpp"

namespace kvt::kvt_client_auth::held_locks {

// One user's share of an open lock file: the number of the file's entry in the table. Numbers are
// never reused, so a share made before a fork finds nothing in the child, whose table starts empty.
struct Share {
  std::uint64_t entry = 0;
};

// Opens a lock file with `open` and shares it: a file that is open already (the same device and
// inode) is shared and the new descriptor closed. `open` runs with the table's mutex held, which
// makes a fork wait for it: it must never wait itself.
[[nodiscard]] Result<Share> share(const std::function<Result<files::Descriptor>()>& open);

// Gives a share up; the last one closes the descriptor.
void unshare(Share share);

// How many failures were noted at `byte` so far (see note_failure).
[[nodiscard]] std::uint64_t failures(Share share, off_t byte);

// One attempt at the in-process claim of `byte`: true when the calling thread is now the one of
// the process that may lock the byte; false while another one holds the claim.
[[nodiscard]] bool try_claim(Share share, off_t byte);

// One attempt, by the claim's holder, at the lock of `byte` on the shared descriptor: 0, or the
// system's reason (EWOULDBLOCK while another process holds it).
[[nodiscard]] int try_lock(Share share, off_t byte);

// Unlocks `byte` on the descriptor, then ends the claim (in that order: the next claim's holder
// may lock it at once).
void release(Share share, off_t byte);

// Records a failure of the work done under the claim of `byte`, for the threads that wait for it.
void note_failure(Share share, off_t byte, ProviderError failure);

// The last failure noted at `byte` when there were more than `seen` (the count read before a wait).
[[nodiscard]] std::optional<ProviderError> failure_after(Share share, off_t byte, std::uint64_t seen);

}  // namespace kvt::kvt_client_auth::held_locks
