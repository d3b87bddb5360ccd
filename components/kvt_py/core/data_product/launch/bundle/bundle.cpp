#include "data_product/launch/bundle/bundle.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "decode_errors/utf8.hpp"
#include "result/try.hpp"

namespace kvt::core::launch {

namespace {

constexpr std::string_view kRequirements = "requirements.txt";
// The folders that get directory entries of their own (a directory named requirements.txt too).
constexpr std::array<std::string_view, 5> kSourceFolders = {"contracts", "transform", "test", "docs", kRequirements};

std::string join(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

bool exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// The empty requirements.txt made for the time of packing; removed whatever happens after.
class CreatedRequirements {
 public:
  CreatedRequirements() = default;
  CreatedRequirements(const CreatedRequirements&) = delete;
  CreatedRequirements& operator=(const CreatedRequirements&) = delete;
  ~CreatedRequirements() {
    if (path_) ::unlink(path_->c_str());
  }

  std::expected<void, BundleFailure> create(std::string path) {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(bundle_failure::CreateRequirements{errno});
    ::close(fd);
    path_ = std::move(path);
    return {};
  }
  [[nodiscard]] bool created() const { return path_.has_value(); }

 private:
  std::optional<std::string> path_;
};

bool in_source_folder(std::string_view relative) {
  std::string_view first = relative.substr(0, relative.find('/'));
  for (std::string_view folder : kSourceFolders) {
    if (first == folder) return true;
  }
  return false;
}

// The canonical path of `path`, or none (a broken link, a loop, no permission).
std::optional<std::string> canonical(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string out(resolved);
  std::free(resolved);
  return out;
}

bool inside(std::string_view target, std::string_view root) {
  if (target == root) return true;
  if (root == "/") return true;
  return target.size() > root.size() && target.starts_with(root) && target[root.size()] == '/';
}

// The names in a directory, in the order the system lists them; an unreadable directory has none.
std::vector<std::string> list_directory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

class Packer {
 public:
  Packer(std::string root, std::string root_real, ZipArchive& archive, const SkippedLink& skipped, bool created)
      : root_(std::move(root)), root_real_(std::move(root_real)), archive_(archive), skipped_(skipped),
        requirements_created_(created) {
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
    std::vector<Pending> stack;
    stack.push_back({"", list_directory(root_), 0});
    while (!stack.empty()) {
      Pending& top = stack.back();
      if (top.next == top.names.size()) {
        stack.pop_back();
        continue;
      }
      std::string relative = top.relative.empty() ? top.names[top.next] : top.relative + "/" + top.names[top.next];
      ++top.next;
      KVT_TRY_ASSIGN(descend, visit(relative));
      if (descend) stack.push_back({relative, list_directory(join(root_, relative)), 0});
    }
    return {};
  }

 private:
  // Adds what the entry contributes; true when it is a directory to walk into.
  std::expected<bool, BundleFailure> visit(const std::string& relative) {
    std::string path = join(root_, relative);
    struct stat link{};
    if (::lstat(path.c_str(), &link) != 0) return false;  // gone or unreadable: skipped
    bool is_link = S_ISLNK(link.st_mode);
    struct stat st = link;
    if (is_link) {
      // A link is followed only to a target inside the project: the bundle leaves the machine, so
      // a link must not carry files from elsewhere (keys, other projects) into it.
      std::optional<std::string> target = canonical(path);
      if (!target || ::stat(path.c_str(), &st) != 0) return false;  // broken: skipped
      if (!inside(*target, root_real_)) {
        if (skipped_) skipped_("skipping symbolic link " + path + ": its target lies outside the project directory\n");
        return false;
      }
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

  std::string root_;
  std::string root_real_;
  ZipArchive& archive_;
  const SkippedLink& skipped_;
  bool requirements_created_;
  DosTime time_;
};

}  // namespace

std::expected<std::string, BundleFailure> pack_bundle(std::string_view project_dir, const SkippedLink& skipped,
                                                      std::size_t limit) {
  std::string root(project_dir);
  for (std::string_view required : {"deployment-spec.yaml", "manifest.yaml"}) {
    if (!exists(join(root, required))) return std::unexpected(bundle_failure::RequiredFileMissing{std::string(required)});
  }
  CreatedRequirements requirements;
  if (!exists(join(root, "pyproject.toml")) && !exists(join(root, kRequirements))) {
    KVT_TRY(requirements.create(join(root, kRequirements)));
  }
  KVT_TRY_ASSIGN(archive, ZipArchive::create(limit));
  std::string root_real = canonical(root).value_or(root);
  Packer packer(root, std::move(root_real), archive, skipped, requirements.created());
  KVT_TRY(packer.walk());
  KVT_TRY_ASSIGN(bytes, std::move(archive).finish());
  return std::move(bytes);
}

}  // namespace kvt::core::launch
