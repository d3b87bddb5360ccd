/*
 * Turns an errno value into its display text and wraps that in an exception value.
 */
#include "data_product/platform/error_adapters.hpp"

#include "files/os_error.hpp"
#include "python_binding/error.hpp"

namespace kvt::kvt_py::platform {

py::PythonError exception_from_io_error(int errnum) { return py::exception_from_message(files::os_error_text(errnum)); }

}  // namespace kvt::kvt_py::platform
