#pragma once
// Writing a whole buffer to a descriptor.
#include <expected>
#include <string_view>

namespace kvt::files {

// Writes all of `data` to `fd`, restarting after interrupted system calls and short writes. The
// failure is the system's error number, or 0 for a write that took no byte, which would otherwise
// be tried again for ever.
[[nodiscard]] std::expected<void, int> write_all(int fd, std::string_view data);

}  // namespace kvt::files
