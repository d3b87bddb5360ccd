/*
 * Drains the buffer through write, shrinking the view by what each call took, so empty data
 * succeeds without a system call.
 */
#include "files/write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace kvt::files {

std::expected<void, int> write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(errno);
    if (n == 0) return std::unexpected(0);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace kvt::files
