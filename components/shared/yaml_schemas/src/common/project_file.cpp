#include "yaml_schemas/common/project_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "python_binding/os_error.hpp"

namespace kvt::yaml_schemas {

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

}  // namespace

std::string FileReadError::text() const { return py::os_error_text(errnum); }

std::string project_file_path(std::string_view project_dir, std::string_view file_name) {
  return (std::filesystem::path(project_dir) / file_name).native();
}

std::expected<std::string, FileReadError> read_whole_file(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::unexpected(FileReadError{false, ENOENT});
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(FileReadError{false, errno});
  FileHandle file(fd);
  return read_whole_file(file.get());
}

std::expected<std::string, FileReadError> read_whole_file(int fd) {
  std::string text;
  // One reservation for a regular file's size; reading goes on to the end whatever it says.
  if (struct stat st{}; ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(FileReadError{true, errno});
    }
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace kvt::yaml_schemas
