#include "data_product/platform/error_adapters.hpp"

#include "files/os_error.hpp"
#include "python_binding/error.hpp"

namespace kvt::kvt_py::platform {

py::PythonError exception_from_io_error(int errnum) { return py::exception_from_message(files::os_error_text(errnum)); }

std::string py_error_display(py::PythonError error) {
  py::Ref value = std::move(error).into_value();
  if (!value) {
    // Making the exception object itself failed: describe that failure instead.
    return py_error_display(py::PythonError::fetch());
  }
  std::string out;
  py::Ref name = py::Ref::steal(PyType_GetQualName(Py_TYPE(value.get())));
  const char* p = name ? PyUnicode_AsUTF8AndSize(name.get(), nullptr) : nullptr;
  if (p == nullptr) {
    PyErr_Clear();
    out = "<unknown>";
  } else {
    out = p;
  }
  out.append(": ");
  py::Ref text = py::Ref::steal(PyObject_Str(value.get()));
  Py_ssize_t n = 0;
  const char* t = text ? PyUnicode_AsUTF8AndSize(text.get(), &n) : nullptr;
  if (t == nullptr) {
    PyErr_Clear();
    out.append("<exception str() failed>");
  } else {
    out.append(t, static_cast<size_t>(n));
  }
  return out;
}

py::PythonError exception_from_py_error(py::PythonError error) {
  return py::exception_from_message(py_error_display(std::move(error)));
}

}  // namespace kvt::kvt_py::platform
