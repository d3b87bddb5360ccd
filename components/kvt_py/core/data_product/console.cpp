#include "data_product/console.hpp"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "python_binding/os_error.hpp"

namespace kvt::kvt_py {

namespace {

py::Status write_all(int fd, std::string_view text) {
  // Lines written from several threads (the interpreter lock is released by other extensions)
  // stay whole.
  static std::mutex lock;
  std::lock_guard guard(lock);
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EBADF) return {};
      return py::fail(py::os_error(errno));
    }
    if (n == 0) return py::fail(py::PythonError(PyExc_OSError, "failed to write whole buffer"));
    text.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace

py::Status write_stdout(std::string_view text) { return write_all(STDOUT_FILENO, text); }
py::Status write_stderr(std::string_view text) { return write_all(STDERR_FILENO, text); }

}  // namespace kvt::kvt_py
