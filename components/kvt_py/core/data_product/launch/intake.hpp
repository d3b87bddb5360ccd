#pragma once
// The first stage of a launch: the project's manifest (completed from models.yaml and checked as a
// whole) and deployment specification, the data product's full name, and the project files the
// upload sends, opened now and closed when the launch ends.
#include <optional>
#include <string>

#include "data_product/launch/launch_failure.hpp"
#include "kvt_core/data_product/full_name.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

namespace kvt::core::launch {

// An open project file, closed with its owner.
class ProjectFile {
 public:
  ProjectFile() = default;
  ProjectFile(ProjectFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
  ProjectFile& operator=(ProjectFile&& other) noexcept;
  ProjectFile(const ProjectFile&) = delete;
  ProjectFile& operator=(const ProjectFile&) = delete;
  ~ProjectFile();

  // Opens `path` read-only; the error is errno.
  [[nodiscard]] static std::expected<ProjectFile, int> open(const std::string& path);

  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] std::uint64_t size() const { return size_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

struct LaunchProject {
  yaml_schemas::versions::v20260702::manifest::Manifest manifest;
  yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpec deployment_spec;
  kvt_core::DataProductFullName full_name;
  ProjectFile manifest_file;
  ProjectFile deployment_spec_file;
  std::optional<ProjectFile> models_file;
};

// Prints the launch's first progress line, then reads and checks; a document that fails is shown
// on standard output ("inspecting error from manifest: ...") before the launch ends with it.
[[nodiscard]] LaunchResult<LaunchProject> take_in_project(const std::string& project_dir);

}  // namespace kvt::core::launch
