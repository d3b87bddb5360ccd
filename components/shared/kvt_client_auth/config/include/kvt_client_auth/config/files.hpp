#pragma once
// The small file-system steps the configuration and token files share.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "files/os_error.hpp"
#include "files/whole_file.hpp"

namespace kvt::kvt_client_auth {

// `base` and `name` joined with one "/" unless `base` is empty or already ends with "/".
[[nodiscard]] std::string join_path(std::string_view base, std::string_view name);
// The parent directory of `path` ("" for a bare file name), or "/" when it has none.
[[nodiscard]] std::string parent_dir(std::string_view path);

// "No such file or directory (os error 2)".
using files::os_error_text;

// The operating system's refusal of a path holding a NUL byte, which no system call can name.
inline constexpr std::string_view kNulInPath = files::kNulInName;

// The largest config.yaml or tokens.json read: a real one holds a few kilobytes (a token file some
// per authorisation server), and a file beyond this is no such file. It is refused before any of it
// is read, so that a huge or sparse file never costs the process its size in memory.
inline constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;  // 4 MiB

// The whole content of a file, or why it could not be opened or read (a FIFO, socket or device is
// not read: it could keep the caller waiting; a file above kMaxFileBytes fails as the system's
// "File too large"); files::failure_text words it.
[[nodiscard]] std::expected<std::string, files::ReadFailure> read_file(const std::string& path);
// read_file, with content that is not UTF-8 refused.
[[nodiscard]] std::expected<std::string, files::ReadFailure> read_utf8_file(const std::string& path);

}  // namespace kvt::kvt_client_auth
