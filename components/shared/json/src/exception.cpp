/*
 * Turns a JSON error's displayed text into a Python exception, either general or a ValueError.
 */
#include "json/exception.hpp"

namespace kvt::json {

py::PythonError exception_from_json_error(const Error& error) { return py::exception_from_message(error.display()); }

py::PythonError value_error_from_json_error(const Error& error) { return py::value_error(error.display()); }

}  // namespace kvt::json
