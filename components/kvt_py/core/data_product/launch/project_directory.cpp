#include "data_product/launch/project_directory.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>

namespace kvt::kvt_py::launch {

namespace {

// The canonical path of `path`, or errno (a dangling link, a loop, no permission).
std::expected<std::string, int> real_path(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::unexpected(ENOENT);
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::unexpected(errno);
  std::string out(resolved);
  std::free(resolved);
  return out;
}

}  // namespace

std::string outside_link_text(std::string_view path) {
  return std::string(path) + ": " + std::string(kOutsideLinkReason);
}

ProjectDirectory::ProjectDirectory(std::string dir) : dir_(std::move(dir)) {
  // An empty path names the working directory, as it does for the files joined to it.
  real_ = real_path(dir_.empty() ? std::string(".") : dir_).value_or(dir_);
}

std::string ProjectDirectory::path_of(std::string_view relative) const {
  std::string out = dir_;
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(relative);
  return out;
}

bool ProjectDirectory::contains(std::string_view real_path) const {
  if (real_path == real_) return true;
  if (real_ == "/") return true;
  return real_path.size() > real_.size() && real_path.starts_with(real_) && real_path[real_.size()] == '/';
}

std::expected<std::string, ProjectPathFailure> ProjectDirectory::resolve(const std::string& path) const {
  auto real = real_path(path);
  if (!real) return std::unexpected(files::ReadFailure{files::ReadFailure::Kind::open, real.error()});
  if (!contains(*real)) return std::unexpected(project_path_failure::Outside{});
  return std::move(*real);
}

std::expected<files::Descriptor, ProjectPathFailure> ProjectDirectory::open(const std::string& path) const {
  auto real = resolve(path);
  if (!real) return std::unexpected(std::move(real.error()));
  auto file = files::open_for_reading(*real, O_NOFOLLOW);
  if (!file) {
    // A link put in the checked file's place since: its target was never looked at.
    if (file.error().kind == files::ReadFailure::Kind::open && file.error().errnum == ELOOP) {
      return std::unexpected(project_path_failure::Outside{});
    }
    return std::unexpected(file.error());
  }
  return std::move(*file);
}

}  // namespace kvt::kvt_py::launch
