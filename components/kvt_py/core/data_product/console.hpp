#pragma once
// Lines for the user go to the process's own standard output and standard error (file descriptors
// 1 and 2), not through Python's sys.stdout and sys.stderr, so that they reach the terminal or the
// pipe the process was started with whatever the script did to those objects.
#include <string_view>

#include "python_binding/error.hpp"

namespace kvt::kvt_py {

// Writes the whole text in one locked write: retried when interrupted, a closed descriptor counts
// as written, any other failure is the matching OSError.
py::Status write_stdout(std::string_view text);
py::Status write_stderr(std::string_view text);

}  // namespace kvt::kvt_py
