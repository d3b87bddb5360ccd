#pragma once
// The adapters through which the platform functions' error values become Python exceptions: each
// gives the built-in Exception (not a subclass) carrying the error's display text and nothing else.
#include <string>

#include "python_binding/error.hpp"

namespace kvt::kvt_py::platform {

// "<description> (os error N)".
[[nodiscard]] py::PythonError exception_from_io_error(int errnum);
// "<qualified type name>: <str(exception)>", or "<qualified type name>: <exception str() failed>":
// a Python exception of any type becomes a plain Exception whose text keeps the former type.
[[nodiscard]] py::PythonError exception_from_py_error(py::PythonError error);
// The text exception_from_py_error gives.
[[nodiscard]] std::string py_error_display(py::PythonError error);

}  // namespace kvt::kvt_py::platform
