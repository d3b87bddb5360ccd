#pragma once
// The descriptors of the file locks this process holds beside tokens.json (flock, or a byte range
// locked with F_OFD_SETLK).
//
// Both kinds of lock belong to the open file description, which a child made by fork shares with its
// parent: the child's copy keeps the lock for as long as it is open, even after the parent closed
// its own descriptor, so every later wait for the lock, in the parent, the child or elsewhere,
// would last as long as the child. Hence a holder unlocks explicitly before it closes (an unlock
// through any copy ends the lock for all of them), and a child closes its copies at once, before
// any of its own code runs, so that it never holds, nor waits on, its parent's lock.
namespace kvt::kvt_client_auth::held_locks {

// Records `fd`, opened for a lock and not yet locked, so that a child made from now on closes it.
void add(int fd);

// Unlocks `fd` (both kinds), forgets it and closes it.
void release(int fd);

}  // namespace kvt::kvt_client_auth::held_locks
