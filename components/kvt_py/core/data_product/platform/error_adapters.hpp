#pragma once
// The adapters through which the platform functions' error values become Python exceptions: each
// gives the built-in Exception (not a subclass) carrying the error's display text and nothing else.
#include "python_binding/error.hpp"

namespace kvt::kvt_py::platform {

// "<description> (os error N)".
[[nodiscard]] py::PythonError exception_from_io_error(int errnum);

}  // namespace kvt::kvt_py::platform
