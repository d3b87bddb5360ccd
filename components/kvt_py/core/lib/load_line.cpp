/*
 * Writes a line by looping over ::write, with the lock held across the loop so that lines from
 * several threads do not mix.
 */
#include "lib/load_line.hpp"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "python_binding/os_error.hpp"

namespace kvt::core {

py::Status write_load_line(std::string_view line) {
  static std::mutex stdout_lock;
  std::lock_guard lock(stdout_lock);
  while (!line.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EBADF) return {};
      return py::fail(py::os_error(errno));
    }
    if (n == 0) return py::fail(py::PythonError(PyExc_OSError, "failed to write whole buffer"));
    // A write may be partial: with 10 of 25 bytes taken, 15 remain.
    line.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace kvt::core
