#pragma once
// The small file-system steps the configuration and token files share.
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

// The whole content of a file, or why it could not be opened or read (a FIFO, socket or device is
// not read: it could keep the caller waiting); files::failure_text words it.
[[nodiscard]] std::expected<std::string, files::ReadFailure> read_file(const std::string& path);

}  // namespace kvt::kvt_client_auth
