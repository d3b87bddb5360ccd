#pragma once
// Every file of the project includes CPython through this header so that the limited API (abi3)
// is always in force. The build defines its level from the one Python floor (pyproject.toml).
#ifndef Py_LIMITED_API
#error "Py_LIMITED_API is not defined: link python_binding, which carries the Python floor"
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// The binding layer is kvt::python_binding; every caller names it by the short name py (py::Ref,
// py::Result, py::Binding<T>), which reads like the Python C API it wraps.
namespace kvt {
namespace python_binding {}
namespace py = python_binding;
}  // namespace kvt
