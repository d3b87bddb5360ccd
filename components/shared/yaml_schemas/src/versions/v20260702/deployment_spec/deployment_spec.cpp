#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "python_binding/os_error.hpp"
#include "records/io.hpp"

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

namespace {

// Closes the file on every path out of the reading.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

// The whole file through a buffer of 8,192 bytes; the operating system's error text on failure.
std::expected<std::string, std::string> read_all(int fd) {
  std::string text;
  char buffer[8192];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(py::os_error_text(errno));
    }
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

yaml::Result<DeploymentSpec> read_deployment_spec_text(std::string_view text) {
  return records::read_yaml<DeploymentSpec>(text, yaml::ReadOptions::manifest());
}

std::expected<DeploymentSpec, YamlSchemaError> read_deployment_spec(std::string_view project_dir) {
  std::string path = (std::filesystem::path(project_dir) / kDeploymentSpecFileName).native();
  // A path holding a NUL byte names no file (the system would read only the part before it).
  int fd = -1;
  if (path.find('\0') == std::string::npos) {
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) return std::unexpected(YamlSchemaError{YamlSchemaError::OpenFile{std::move(path)}});
  FileHandle file(fd);
  auto text = read_all(file.get());
  if (!text) return std::unexpected(YamlSchemaError{YamlSchemaError::ParseYaml{std::move(path), yaml::Error::io(std::move(text.error()))}});
  auto spec = read_deployment_spec_text(*text);
  if (!spec) return std::unexpected(YamlSchemaError{YamlSchemaError::ParseYaml{std::move(path), std::move(spec.error())}});
  return std::move(*spec);
}

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec
