#pragma once
// JSON errors at the Python boundary.
#include "json/error.hpp"
#include "python_binding/error.hpp"

namespace kvt::json {

// The built-in `Exception` itself carrying the error's display text: the message, then
// " at line L column C" when the error has a position.
py::PythonError exception_from_json_error(const Error& error);

// A ValueError carrying the display text, for readers whose bad input is a bad argument.
py::PythonError value_error_from_json_error(const Error& error);

}  // namespace kvt::json
