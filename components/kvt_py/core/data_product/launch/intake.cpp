#include "data_product/launch/intake.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data_product/data_plane/addressing.hpp"
#include "data_product/platform/error_adapters.hpp"
#include "lib/console.hpp"

namespace kvt::core::launch {

namespace {

namespace manifest_ns = yaml_schemas::versions::v20260702::manifest;
namespace spec_ns = yaml_schemas::versions::v20260702::deployment_spec;
using yaml_schemas::YamlSchemaError;

std::string join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

std::expected<manifest_ns::Manifest, YamlSchemaError> read_checked_manifest(const std::string& dir) {
  auto manifest = manifest_ns::read_manifest(dir);
  if (!manifest) return manifest;
  auto merged = manifest_ns::merge_models_file(std::move(*manifest), dir);
  if (!merged) return merged;
  if (auto checked = merged->validate(); !checked) {
    return std::unexpected(YamlSchemaError{YamlSchemaError::Field{std::move(checked.error())}});
  }
  return merged;
}

// Shows the failure, then ends the launch with it.
LaunchFailure inspected(std::string_view what, const YamlSchemaError& error) {
  if (auto shown = write_stdout("inspecting error from " + std::string(what) + ": " + error.text() + "\n"); !shown) {
    return LaunchFailure{std::move(shown.error())};
  }
  return LaunchFailure{platform::exception_from_schema_error(error)};
}

}  // namespace

ProjectFile& ProjectFile::operator=(ProjectFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

ProjectFile::~ProjectFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<ProjectFile, int> ProjectFile::open(const std::string& path) {
  ProjectFile file;
  do {
    file.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (file.fd_ < 0 && errno == EINTR);
  if (file.fd_ < 0) return std::unexpected(errno);
  struct stat st{};
  if (::fstat(file.fd_, &st) != 0) return std::unexpected(errno);
  file.size_ = static_cast<std::uint64_t>(st.st_size);
  return file;
}

LaunchResult<LaunchProject> take_in_project(const std::string& project_dir) {
  if (auto shown = write_stdout("\n\U0001F4E6 Deploying data product...\n\n\n"); !shown) {
    return launch_failed(std::move(shown.error()));
  }
  auto manifest = read_checked_manifest(project_dir);
  if (!manifest) return std::unexpected(inspected("manifest", manifest.error()));
  auto spec = spec_ns::read_deployment_spec(project_dir);
  if (!spec) return std::unexpected(inspected("deployment spec", spec.error()));

  std::optional<std::string> environment;
  if (!spec->environment.empty()) environment = spec->environment;
  auto full_name = data_plane::data_product_full_name_from_parts(manifest->name, environment);
  if (!full_name) return launch_failed(py::exception_from_message(std::move(full_name.error())));

  auto manifest_file = ProjectFile::open(join(project_dir, manifest_ns::kManifestFileName));
  if (!manifest_file) return launch_failed(platform::exception_from_io_error(manifest_file.error()));
  auto spec_file = ProjectFile::open(join(project_dir, spec_ns::kDeploymentSpecFileName));
  if (!spec_file) return launch_failed(platform::exception_from_io_error(spec_file.error()));
  std::optional<ProjectFile> models_file;
  std::string models_path = join(project_dir, manifest_ns::kModelsFileName);
  struct stat st{};
  if (::stat(models_path.c_str(), &st) == 0) {
    auto opened = ProjectFile::open(models_path);
    if (!opened) return launch_failed(platform::exception_from_io_error(opened.error()));
    models_file = std::move(*opened);
  }
  return LaunchProject{std::move(*manifest), std::move(*spec), std::move(*full_name), std::move(*manifest_file),
                       std::move(*spec_file), std::move(models_file)};
}

}  // namespace kvt::core::launch
