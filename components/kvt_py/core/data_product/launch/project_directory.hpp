#pragma once
// The files of a project directory as the launch reaches them. Everything the launch reads leaves
// the machine (in the bundle or as a document of the upload), so a symbolic link is followed only
// to a target inside the project: a link to the user's keys or tokens must never carry them out.
// The bundle and the documents of the upload go through this one rule.
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "files/descriptor.hpp"
#include "files/whole_file.hpp"

namespace kvt::kvt_py::launch {

namespace project_path_failure {
// The path, or a link on it, resolves to somewhere outside the project directory.
struct Outside {};
}  // namespace project_path_failure

// Outside, or what the system refused (a missing file, a dangling link, no permission, a link loop)
// or the file reader would not read (a FIFO, socket or device, which could block the launch).
using ProjectPathFailure = std::variant<project_path_failure::Outside, files::ReadFailure>;

// The reason a link is not followed, and "{path}: " followed by it.
inline constexpr std::string_view kOutsideLinkReason = "its target lies outside the project directory";
[[nodiscard]] std::string outside_link_text(std::string_view path);

class ProjectDirectory {
 public:
  // `dir` as the caller gave it (relative to the working directory, or a link itself, which is
  // followed: the user named it).
  explicit ProjectDirectory(std::string dir);

  [[nodiscard]] const std::string& dir() const { return dir_; }
  // `dir` joined with `relative`, as the launch shows paths.
  [[nodiscard]] std::string path_of(std::string_view relative) const;
  // The fully resolved path of `path` (every link on it followed), when it lies inside the project.
  [[nodiscard]] std::expected<std::string, ProjectPathFailure> resolve(const std::string& path) const;
  // `path` opened read-only through its resolved path, refusing a link that appears on the last
  // component after the check (what is opened is what was checked), and any file but a regular
  // file or a directory.
  [[nodiscard]] std::expected<files::Descriptor, ProjectPathFailure> open(const std::string& path) const;

 private:
  [[nodiscard]] bool contains(std::string_view real_path) const;

  std::string dir_;
  std::string real_;  // the resolved directory; `dir_` itself when it cannot be resolved
};

}  // namespace kvt::kvt_py::launch
