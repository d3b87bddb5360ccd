#pragma once
#include "python_binding/error.hpp"

namespace kvt::python_binding {

// An operating-system error as the OSError subclass that matches its kind (BrokenPipeError,
// PermissionError, ...), carrying one argument: files::os_error_text, the system's description and
// " (os error N)".
PythonError os_error(int errnum);

}  // namespace kvt::python_binding
