#pragma once
// The rights of a folder's owner for the calling thread's file-system calls.
//
// A run as root in a user's folder (sudo -E, a root container with the user's home mounted) must do
// there only what that user could: read no file the user could not read (a link the user planted
// may lead anywhere), replace none the user could not replace, and leave files that belong to the
// user. Linux keeps a file-system user and group for each thread, which the kernel checks every path
// and every new file against: with the folder owner's taken for the length of a few calls, the
// kernel itself makes those checks, and what is made meanwhile is the owner's. The thread's
// supplementary groups are narrowed to the owner's group for that time, so that root's own groups
// open nothing either.
#include <sys/types.h>

#include <expected>
#include <string>
#include <vector>

namespace kvt::files {

class FolderOwnerRights {
 public:
  // The rights of the owner of `dir`, or of its nearest existing ancestor where it is missing, for
  // the calling thread until the object goes. Nothing changes where the process runs as that owner,
  // or as another user than root (the kernel then checks that user's own rights). The failure is
  // the system's error number; the thread's identity is then as it was.
  //
  // No wait and no code of the caller's callers may run while the object lives: a signal handler or
  // another library would act with the owner's rights.
  [[nodiscard]] static std::expected<FolderOwnerRights, int> take(const std::string& dir);

  FolderOwnerRights(FolderOwnerRights&& other) noexcept;
  FolderOwnerRights& operator=(FolderOwnerRights&&) = delete;
  FolderOwnerRights(const FolderOwnerRights&) = delete;
  FolderOwnerRights& operator=(const FolderOwnerRights&) = delete;
  ~FolderOwnerRights();

  // Whether the thread acts with another user's rights now.
  [[nodiscard]] bool switched() const { return switched_; }

 private:
  FolderOwnerRights() = default;
  bool switched_ = false;
  uid_t old_uid_ = 0;
  gid_t old_gid_ = 0;
  std::vector<gid_t> old_groups_;
};

}  // namespace kvt::files
