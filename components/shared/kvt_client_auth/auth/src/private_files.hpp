#pragma once
// The file-system steps of writing tokens.json and its lock files.
#include <string>
#include <string_view>

#include "result/failure.hpp"

namespace kvt::kvt_client_auth {

// The token file's name in the configuration directory.
inline constexpr std::string_view kTokenFileName = "tokens.json";

// Creates `dir` and its missing parents, each with mode 0700; false with errno set when it fails.
[[nodiscard]] bool make_private_dirs(const std::string& dir);

// The file a write to `path` reaches: `path` itself, or the end of its chain of symbolic links.
[[nodiscard]] result::Outcome<std::string> link_target(std::string path);

// Gives the file at `fd` the owner and group of the file it replaces, where the process may.
void keep_owner(int fd, const std::string& replaced);

// Writes `content` to `path` through a temporary file beside it (`<file>.tmp-XXXXXX`), renamed over
// `path` (the end of its chain of links); where that file cannot be replaced (a file mounted on its
// own, a folder the writer may not change) but can be written, it is rewritten in place. Errors
// are `open_error_prefix` followed by the system's reason where the file could not be reached.
[[nodiscard]] result::Outcome<void> replace_file(const std::string& path, std::string_view content,
                                                 const std::string& open_error_prefix);

// Removes the temporary files that writes to `path` (to the end of its chain of links) left behind
// when they were killed half-way: each holds a whole copy of the file's secrets. Only a writer
// holding the file's lock may call it, since no other write is under way then.
void remove_leftover_temporaries(const std::string& path);

}  // namespace kvt::kvt_client_auth
