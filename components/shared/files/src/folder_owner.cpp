#include "files/folder_owner.hpp"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace kvt::files {

namespace {

// The status of `dir`, or of the nearest of its ancestors that exists.
int stat_nearest(std::string_view dir, struct stat& st) {
  std::string path(dir.empty() ? "." : dir);
  for (;;) {
    if (::stat(path.c_str(), &st) == 0) return 0;
    if (errno != ENOENT && errno != ENOTDIR) return errno;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
      path = ".";
    } else if (slash == 0) {
      path = "/";
    } else {
      path.resize(slash);
    }
  }
}

// The thread's own supplementary groups: the system call, not the C library's wrapper, which
// changes those of every thread of the process.
int set_thread_groups(const std::vector<gid_t>& groups) {
  return static_cast<int>(::syscall(SYS_setgroups, groups.size(), groups.empty() ? nullptr : groups.data()));
}

// The thread's file-system user and group; a change that did not take reads back the old value.
bool set_fs_ids(uid_t uid, gid_t gid) {
  (void)::setfsgid(gid);
  (void)::setfsuid(uid);
  return static_cast<gid_t>(::setfsgid(gid)) == gid && static_cast<uid_t>(::setfsuid(uid)) == uid;
}

}  // namespace

std::expected<FolderOwnerRights, int> FolderOwnerRights::take(const std::string& dir) {
  FolderOwnerRights rights;
  if (::geteuid() != 0) return rights;
  struct stat st{};
  if (int e = stat_nearest(dir, st); e != 0) return std::unexpected(e);
  if (st.st_uid == 0) return rights;

  int count = ::getgroups(0, nullptr);
  if (count < 0) return std::unexpected(errno);
  rights.old_groups_.resize(static_cast<std::size_t>(count));
  if (count > 0 && ::getgroups(count, rights.old_groups_.data()) < 0) return std::unexpected(errno);
  rights.old_uid_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
  rights.old_gid_ = static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1)));

  if (set_thread_groups({st.st_gid}) != 0) return std::unexpected(errno);
  rights.switched_ = true;  // from here on the destructor restores what was changed
  if (!set_fs_ids(st.st_uid, st.st_gid)) return std::unexpected(EPERM);
  return rights;
}

FolderOwnerRights::FolderOwnerRights(FolderOwnerRights&& other) noexcept
    : switched_(std::exchange(other.switched_, false)),
      old_uid_(other.old_uid_),
      old_gid_(other.old_gid_),
      old_groups_(std::move(other.old_groups_)) {}

FolderOwnerRights::~FolderOwnerRights() {
  if (!switched_) return;
  // Root's file-system user gives back root's file-system rights; setting the groups needs none of
  // them, only the right to set groups, which the process kept throughout.
  (void)set_fs_ids(old_uid_, old_gid_);
  (void)set_thread_groups(old_groups_);
}

}  // namespace kvt::files
