#include "data_product/launch/bundle/bundle.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <optional>
#include <vector>

#include "decode/terminal_text.hpp"
#include "decode/utf8.hpp"
#include "files/os_error.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py::launch {

namespace {

constexpr std::string_view kRequirements = "requirements.txt";
// The folders that get directory entries of their own (a directory named requirements.txt too).
constexpr std::array<std::string_view, 5> kSourceFolders = {"contracts", "transform", "test", "docs", kRequirements};

bool exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// The empty requirements.txt made for the time of packing; removed whatever happens after, and
// only while it is still the file made here.
class CreatedRequirements {
 public:
  CreatedRequirements() = default;
  CreatedRequirements(const CreatedRequirements&) = delete;
  CreatedRequirements& operator=(const CreatedRequirements&) = delete;
  ~CreatedRequirements() {
    if (!path_) return;
    struct stat st{};
    if (::lstat(path_->c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device_ && st.st_ino == inode_) {
      ::unlink(path_->c_str());
    }
  }

  // Creates the file only where no entry of any kind is: a dangling link in its place is the
  // user's and is neither followed nor replaced.
  std::expected<void, BundleFailure> create_if_absent(std::string path) {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) return {};
      return std::unexpected(bundle_failure::CreateRequirements{errno});
    }
    struct stat st{};
    int failed = ::fstat(fd, &st) == 0 ? 0 : errno;
    ::close(fd);
    if (failed != 0) {
      ::unlink(path.c_str());
      return std::unexpected(bundle_failure::CreateRequirements{failed});
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    path_ = std::move(path);
    return {};
  }
  [[nodiscard]] bool created() const { return path_.has_value(); }

 private:
  std::optional<std::string> path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// A directory as the file system knows it, whatever path reaches it: a path through a link and
// the canonical path give the same identity.
struct DirectoryIdentity {
  dev_t device;
  ino_t inode;
  [[nodiscard]] bool is(const struct stat& st) const {
    return S_ISDIR(st.st_mode) && st.st_dev == device && st.st_ino == inode;
  }
  bool operator==(const DirectoryIdentity&) const = default;
};

std::optional<DirectoryIdentity> directory_identity(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return DirectoryIdentity{st.st_dev, st.st_ino};
}

// The user's configuration directory (KVT_CLI_HOME, else ~/.kvt), which holds the sign-in tokens;
// none when it cannot be named or does not exist.
std::optional<DirectoryIdentity> configuration_directory() {
  auto dir = kvt_client_auth::config_dir();
  if (!dir || dir->empty()) return std::nullopt;
  return directory_identity(*dir);
}

std::string_view parent_of(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return path.substr(0, slash == 0 ? 1 : slash);
}

bool in_source_folder(std::string_view relative) {
  std::string_view first = relative.substr(0, relative.find('/'));
  for (std::string_view folder : kSourceFolders) {
    if (first == folder) return true;
  }
  return false;
}

// The names in a directory, in the order the system lists them, or why it cannot be walked: it
// cannot be opened or read, or its entries cannot be looked at (read permission without search
// permission lists the names, but no entry's status can be read).
std::expected<std::vector<std::string>, int> list_directory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::unexpected(errno);
  int failed = 0;
  while (true) {
    errno = 0;
    dirent* e = ::readdir(dir);
    if (e == nullptr) {
      failed = errno;
      break;
    }
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  if (failed == 0 && !names.empty()) {
    struct stat st{};
    if (::fstatat(::dirfd(dir), names.front().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == EACCES) {
      failed = EACCES;
    }
  }
  ::closedir(dir);
  if (failed != 0) return std::unexpected(failed);
  return names;
}

// Errors of a link's target that make the link broken rather than unreadable: a missing target,
// a file where a directory is needed on the way, or a loop of links.
bool broken_link(int errnum) { return errnum == ENOENT || errnum == ENOTDIR || errnum == ELOOP; }

class Packer {
 public:
  Packer(const ProjectDirectory& project, ZipArchive& archive, const SkippedEntry& skipped,
         const InterruptCheck& interrupted, bool created)
      : project_(project), archive_(archive), skipped_(skipped), interrupted_(interrupted),
        requirements_created_(created), root_(directory_identity(project.dir().empty() ? "." : project.dir())),
        configuration_(configuration_directory()) {
    std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    time_ = DosTime::utc(now);
  }

  // Depth first, each directory before its contents; links are never descended into.
  std::expected<void, BundleFailure> walk() {
    struct Pending {
      std::string relative;  // "" for the root
      std::vector<std::string> names;
      std::size_t next = 0;
    };
    if (configuration_ && root_ == configuration_) {
      skip("skipping directory", project_.dir(), "it is the configuration directory");
      return {};
    }
    std::vector<Pending> stack;
    stack.push_back({"", readable_names(project_.dir()), 0});
    while (!stack.empty()) {
      Pending& top = stack.back();
      if (top.next == top.names.size()) {
        stack.pop_back();
        continue;
      }
      std::string relative = top.relative.empty() ? top.names[top.next] : top.relative + "/" + top.names[top.next];
      ++top.next;
      if (interrupted_ && interrupted_()) return std::unexpected(ZipFailure{zip_failure::Interrupted{}});
      KVT_TRY_ASSIGN(descend, visit(relative));
      if (descend) stack.push_back({relative, readable_names(project_.path_of(relative)), 0});
    }
    return {};
  }

 private:
  // The names in the directory at `path`; none, with a skip line, when it cannot be walked: the
  // user learns that files of the project are left out of the bundle.
  std::vector<std::string> readable_names(const std::string& path) const {
    auto names = list_directory(path);
    if (names) return std::move(*names);
    skip("skipping directory", path, files::os_error_text(names.error()));
    return {};
  }

  // Adds what the entry contributes; true when it is a directory to walk into.
  std::expected<bool, BundleFailure> visit(const std::string& relative) {
    std::string path = project_.path_of(relative);
    struct stat link{};
    if (::lstat(path.c_str(), &link) != 0) {
      // Gone since the listing: nothing is left out. Anything else leaves the entry unread.
      if (errno != ENOENT) skip("skipping", path, files::os_error_text(errno));
      return false;
    }
    bool is_link = S_ISLNK(link.st_mode);
    struct stat st = link;
    if (is_link) {
      // A link is followed only to a target inside the project: the bundle leaves the machine, so
      // a link must not carry files from elsewhere (keys, other projects) into it.
      auto target = project_.resolve(path);
      if (!target && std::holds_alternative<project_path_failure::Outside>(target.error())) {
        skip("skipping symbolic link", path, kOutsideLinkReason);
        return false;
      }
      if (!target) {
        // A broken link is no file of the project; a target that cannot be reached is one left out.
        const auto& failure = std::get<files::ReadFailure>(target.error());
        if (!broken_link(failure.errnum)) {
          skip("skipping symbolic link", path, files::os_error_text(failure.errnum));
        }
        return false;
      }
      if (::stat(target->c_str(), &st) != 0) {
        if (!broken_link(errno)) skip("skipping symbolic link", path, files::os_error_text(errno));
        return false;
      }
      if (in_configuration_directory(*target)) {
        skip("skipping symbolic link", path, "its target lies in the configuration directory");
        return false;
      }
    } else if (configuration_ && configuration_->is(st)) {
      skip("skipping directory", path, "it is the configuration directory");
      return false;
    }
    if (S_ISREG(st.st_mode)) {
      if (requirements_created_ && relative == kRequirements) return false;
      if (!decode::is_utf8(relative)) return std::unexpected(bundle_failure::InvalidPath{});
      KVT_TRY(archive_.add_file(relative, std::move(path), static_cast<std::uint64_t>(st.st_size), time_));
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      if (in_source_folder(relative)) {
        if (!decode::is_utf8(relative)) return std::unexpected(bundle_failure::InvalidPath{});
        KVT_TRY(archive_.add_directory(relative, time_));
      }
      return !is_link;
    }
    return false;  // sockets, devices, fifos
  }

  // The line "{what} {path}: {reason}" for an entry left out. The path is shown with its control
  // characters escaped: the names in a cloned project are someone else's text, and a carriage
  // return, line feed or escape sequence in one would forge lines or drive the terminal.
  void skip(std::string_view what, const std::string& path, std::string_view reason) const {
    if (!skipped_) return;
    std::string line(what);
    line.push_back(' ');
    decode::append_terminal_safe(line, path);
    line.append(": ").append(reason).push_back('\n');
    skipped_(line);
  }

  // Whether `target`, the resolved path of a link inside the project, is the configuration
  // directory or lies below it. Only the directories between the target and the project's root
  // are asked: a configuration directory that holds the whole project (KVT_CLI_HOME set to the
  // home folder) leaves the project's own files alone.
  [[nodiscard]] bool in_configuration_directory(std::string_view target) const {
    if (!configuration_ || !root_) return false;
    std::string path(target);
    while (!path.empty()) {
      struct stat st{};
      if (::stat(path.c_str(), &st) != 0) return false;
      if (configuration_->is(st)) return true;
      if (root_->is(st) || path == "/") return false;
      path = std::string(parent_of(path));
    }
    return false;
  }

  const ProjectDirectory& project_;
  ZipArchive& archive_;
  const SkippedEntry& skipped_;
  const InterruptCheck& interrupted_;
  bool requirements_created_;
  std::optional<DirectoryIdentity> root_;
  std::optional<DirectoryIdentity> configuration_;
  DosTime time_;
};

}  // namespace

std::expected<std::string, BundleFailure> pack_bundle(std::string_view project_dir, const SkippedEntry& skipped,
                                                      std::size_t limit, const InterruptCheck& interrupted) {
  ProjectDirectory project{std::string(project_dir)};
  for (std::string_view required : {"deployment-spec.yaml", "manifest.yaml"}) {
    if (!exists(project.path_of(required))) {
      return std::unexpected(bundle_failure::RequiredFileMissing{std::string(required)});
    }
  }
  CreatedRequirements requirements;
  if (!exists(project.path_of("pyproject.toml"))) KVT_TRY(requirements.create_if_absent(project.path_of(kRequirements)));
  KVT_TRY_ASSIGN(archive, ZipArchive::create(limit, project, interrupted));
  Packer packer(project, archive, skipped, interrupted, requirements.created());
  KVT_TRY(packer.walk());
  KVT_TRY_ASSIGN(bytes, std::move(archive).finish());
  return std::move(bytes);
}

}  // namespace kvt::kvt_py::launch
