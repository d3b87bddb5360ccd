/*
 * Turns an errno value into a PythonError of the matching OSError subclass, with the text supplied
 * by files::os_error_text.
 */
#include "python_binding/os_error.hpp"

#include <cerrno>

#include "files/os_error.hpp"

namespace kvt::python_binding {

namespace {

PyObject* class_for(int errnum) {
  switch (errnum) {
    case EPIPE:
    case ESHUTDOWN:
      return PyExc_BrokenPipeError;
    case ECONNRESET:
      return PyExc_ConnectionResetError;
    case ECONNREFUSED:
      return PyExc_ConnectionRefusedError;
    case ECONNABORTED:
      return PyExc_ConnectionAbortedError;
    case EACCES:
    case EPERM:
      return PyExc_PermissionError;
    case ENOENT:
      return PyExc_FileNotFoundError;
    case EEXIST:
      return PyExc_FileExistsError;
    case EINTR:
      return PyExc_InterruptedError;
    case EAGAIN:
    case EINPROGRESS:
    case EALREADY:
      return PyExc_BlockingIOError;
    case ETIMEDOUT:
      return PyExc_TimeoutError;
    case EISDIR:
      return PyExc_IsADirectoryError;
    case ENOTDIR:
      return PyExc_NotADirectoryError;
    default:
      // Numbers without a case above, ESRCH for one, give plain OSError.
      return PyExc_OSError;
  }
}

}  // namespace

// The exception is made from the text alone, so its `errno` attribute is None; Python code must go
// by the class or the message.
PythonError os_error(int errnum) { return PythonError(class_for(errnum), files::os_error_text(errnum)); }

}  // namespace kvt::python_binding
