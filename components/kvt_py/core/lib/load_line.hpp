#pragma once
#include <string_view>

#include "python_binding/error.hpp"

namespace kvt::core {

// Writes `line` to file descriptor 1 (not Python's sys.stdout) in one locked write: retried when
// interrupted, a closed descriptor counts as written, any other failure is the matching OSError.
py::Status write_load_line(std::string_view line);

}  // namespace kvt::core
