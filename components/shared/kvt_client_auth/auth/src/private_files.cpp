// The file-system steps of writing tokens.json and its lock files: private folders, the end of a
// chain of links, owners kept, and the atomic replace.
#include "private_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "files/descriptor.hpp"
#include "files/write_all.hpp"
#include "kvt_client_auth/config/files.hpp"

namespace kvt::kvt_client_auth {

// Creates `dir` and its missing parents, each with mode 0700; a loop rather than a recursion, so
// that a path of thousands of missing folders costs no stack.
bool make_private_dirs(const std::string& dir) {
  std::vector<std::string> missing;
  for (std::string at = dir; !(at.empty() || at == "/" || at == ".");) {
    struct stat st{};
    if (::stat(at.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) break;
      errno = ENOTDIR;
      return false;
    }
    if (errno != ENOENT) return false;
    std::string parent = parent_dir(at);
    missing.push_back(std::move(at));
    at = std::move(parent);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The file a write to `path` reaches: `path` itself, or the end of its chain of symbolic links (a
// mounted, rotated secret is such a chain), so that replacing it leaves the links as they are.
result::Outcome<std::string> link_target(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return result::fail(result::Failure::exception(os_error_text(errno)));
    target.resize(static_cast<std::size_t>(n));
    path = target.starts_with('/') ? std::move(target) : join_path(parent_dir(path), target);
  }
  return result::fail(result::Failure::exception(os_error_text(ELOOP)));
}

// Gives the file at `fd`, which replaces `replaced`, the replaced file's owner and group where the
// process may set them: root replacing a user's file in its own folder leaves it the user's. A new
// file needs nothing: it is made with the rights of its folder's owner (folder_owner.hpp).
void keep_owner(int fd, const std::string& replaced) {
  struct stat want{};
  struct stat now{};
  if (::stat(replaced.c_str(), &want) != 0 || ::fstat(fd, &now) != 0) return;
  if (want.st_uid != now.st_uid || want.st_gid != now.st_gid) (void)::fchown(fd, want.st_uid, want.st_gid);
}

namespace {

// The temporary file of a write to `file`: its name, this marker and six random characters.
constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr std::size_t kRandomPart = 6;

// Whether a failed rename (or a temporary file that could not be made) means that the file itself
// may still be written: a file mounted on its own (a container given one file of the user's
// home), or a folder the writer may not change holding a file it may.
bool cannot_replace(int error) {
  return error == EBUSY || error == EXDEV || error == EACCES || error == EPERM || error == EROFS;
}

// Rewrites the file at `target` in place, from its start, cut to the new length and flushed to
// disk: not atomic, but the content reaches the file. 0, or the system's error number.
int rewrite_in_place(const std::string& target, std::string_view content) {
  files::Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return errno;
  if (::fchmod(fd.get(), 0600) != 0) return errno;
  if (auto w = files::write_all(fd.get(), content); !w) return w.error() != 0 ? w.error() : EIO;
  if (::ftruncate(fd.get(), static_cast<off_t>(content.size())) != 0) return errno;
  if (::fsync(fd.get()) != 0) return errno;
  if (::close(fd.release()) != 0) return errno;
  return 0;
}

// Whether `name` is that of a temporary file of a write to the file named `base`.
bool is_temporary_of(std::string_view name, std::string_view base) {
  if (!name.starts_with(base)) return false;
  name.remove_prefix(base.size());
  if (!name.starts_with(kTemporaryMarker) || name.size() != kTemporaryMarker.size() + kRandomPart) return false;
  name.remove_prefix(kTemporaryMarker.size());
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

// Writes `content` to `path` through a temporary file of mode 0600 beside it, flushed to disk and
// renamed over `path`, so that readers see the old or the new content and never a part of either.
// A link at `path` stays: the file it leads to is the one replaced. Where that file cannot be
// replaced but can be written, it is rewritten in place: the write is never dropped for want of a
// rename.
result::Outcome<void> replace_file(const std::string& path, std::string_view content,
                                   const std::string& open_error_prefix) {
  auto resolved = link_target(path);
  if (!resolved) return result::fail(result::Failure::exception(open_error_prefix + resolved.error().text));
  const std::string& target = *resolved;
  // The reason the replace failed, unless rewriting in place went further: then its own.
  auto in_place_or = [&](int replace_error, const std::string& prefix) -> result::Outcome<void> {
    if (cannot_replace(replace_error)) {
      int e = rewrite_in_place(target, content);
      if (e == 0) return {};
      if (e != ENOENT) return result::fail(result::Failure::exception(prefix + os_error_text(e)));
    }
    return result::fail(result::Failure::exception(prefix + os_error_text(replace_error)));
  };
  std::string temp = target + std::string(kTemporaryMarker) + std::string(kRandomPart, 'X');
  files::Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return in_place_or(errno, open_error_prefix);
  auto fail = [&](std::string text) -> result::Outcome<void> {
    fd.reset();
    ::unlink(temp.c_str());
    return result::fail(result::Failure::exception(std::move(text)));
  };
  keep_owner(fd.get(), target);
  if (::fchmod(fd.get(), 0600) != 0) return fail(os_error_text(errno));
  if (auto w = files::write_all(fd.get(), content); !w) return fail(os_error_text(w.error() != 0 ? w.error() : EIO));
  if (::fsync(fd.get()) != 0) return fail(os_error_text(errno));
  if (::close(fd.release()) != 0) return fail(os_error_text(errno));
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    return in_place_or(e, "");
  }
  // The rename itself reaches the disk with the directory.
  std::string dir = parent_dir(target);
  files::Descriptor dfd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.get() >= 0) (void)::fsync(dfd.get());
  return {};
}

void remove_leftover_temporaries(const std::string& path) {
  auto resolved = link_target(path);
  if (!resolved) return;
  const std::string& file = *resolved;
  const std::string dir = parent_dir(file);
  const std::string_view base = std::string_view(file).substr(file.find_last_of('/') + 1);  // npos + 1 == 0
  DIR* entries = ::opendir(dir.empty() ? "." : dir.c_str());
  if (entries == nullptr) return;
  const int at = ::dirfd(entries);
  while (const dirent* e = ::readdir(entries)) {
    if (!is_temporary_of(e->d_name, base)) continue;
    struct stat st{};
    if (::fstatat(at, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) (void)::unlinkat(at, e->d_name, 0);
  }
  ::closedir(entries);
}

}  // namespace kvt::kvt_client_auth
