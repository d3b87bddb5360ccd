#pragma once
#include <string>

namespace kvt::files {

// The system's description of `errnum` and its number: "No such file or directory (os error 2)".
[[nodiscard]] std::string os_error_text(int errnum);

}  // namespace kvt::files
