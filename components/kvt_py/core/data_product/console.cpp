#include "data_product/console.hpp"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "files/write_all.hpp"
#include "python_binding/os_error.hpp"

namespace kvt::kvt_py {

namespace {

py::Status write_whole(int fd, std::string_view text) {
  // Lines written from several threads (the interpreter lock is released by other extensions)
  // stay whole.
  static std::mutex lock;
  std::lock_guard guard(lock);
  auto written = files::write_all(fd, text);
  if (written || written.error() == EBADF) return {};
  if (written.error() == 0) return py::fail(py::PythonError(PyExc_OSError, "failed to write whole buffer"));
  return py::fail(py::os_error(written.error()));
}

}  // namespace

py::Status write_stdout(std::string_view text) { return write_whole(STDOUT_FILENO, text); }
py::Status write_stderr(std::string_view text) { return write_whole(STDERR_FILENO, text); }

}  // namespace kvt::kvt_py
