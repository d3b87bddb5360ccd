#pragma once
// Reading a file whole. Only regular files (and directories, which fail at once with EISDIR) are
// read: a FIFO would block the open until some writer came and the read until it left, a device
// may never end, so these are refused before any byte is read. The open never waits either: it is
// made non-blocking and switched back once the file is known to be regular. Interrupted system
// calls are restarted. Failures carry the system's error number; callers word them in their own
// messages, or take `failure_text`.
#include <expected>
#include <string>
#include <string_view>

#include "files/descriptor.hpp"

namespace kvt::files {

struct ReadFailure {
  enum class Kind {
    nul_in_name,  // the path holds a NUL byte, which no system call can name
    open,         // the system refused to open the file (`errnum`)
    not_regular,  // a FIFO, socket or device
    read,         // the file was opened, then reading it failed (`errnum`)
    not_utf8,     // read_utf8_file only: the content is not UTF-8
  };
  Kind kind;
  int errnum = 0;

  // Whether the file itself was reached and opened: false for a name the system refused.
  [[nodiscard]] bool opened() const { return kind != Kind::nul_in_name && kind != Kind::open; }
};

inline constexpr std::string_view kNulInName = "file name contained an unexpected NUL byte";
inline constexpr std::string_view kNotRegularFile = "not a regular file";
inline constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

// The failure as the file readers show it: the texts above, or the system's text for `errnum`
// ("No such file or directory (os error 2)").
[[nodiscard]] std::string failure_text(const ReadFailure& failure);

// `path` opened read-only (close-on-exec, with `extra_flags` such as O_NOFOLLOW added), refused
// unless it is a regular file or a directory.
[[nodiscard]] std::expected<Descriptor, ReadFailure> open_for_reading(const std::string& path, int extra_flags = 0);

// The rest of an open file, read to its end; the descriptor stays open. Its size, when the system
// gives one, is reserved once, but reading goes on to the end whatever it said. A descriptor that
// is not a regular file or a directory is refused with nothing read.
[[nodiscard]] std::expected<std::string, ReadFailure> read_to_end(int fd);

// The whole content of the file at `path`, closed before the call returns.
[[nodiscard]] std::expected<std::string, ReadFailure> read_whole_file(const std::string& path);

// read_whole_file, with content that is not UTF-8 refused as `not_utf8`.
[[nodiscard]] std::expected<std::string, ReadFailure> read_utf8_file(const std::string& path);

}  // namespace kvt::files
