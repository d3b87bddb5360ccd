#pragma once
#include "python_binding/error.hpp"

namespace kvt::py {

// An operating-system error as the OSError subclass that matches its kind (BrokenPipeError,
// PermissionError, ...), carrying one argument: the system's description and " (os error N)".
PythonError os_error(int errnum);

// The text of an operating-system error: "Broken pipe (os error 32)".
std::string os_error_text(int errnum);

}  // namespace kvt::py
