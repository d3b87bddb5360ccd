#pragma once
// How a launch ends when it does not succeed: a Python error that the launch's caller converts
// once more into a plain Exception naming the error's type, or one that reaches Python unchanged.
// (Ctrl-C ends the launch through its call runtime, with the signal's own exception.)
#include <expected>

#include "data_product/platform/error_adapters.hpp"
#include "python_binding/error.hpp"

namespace kvt::kvt_py::launch {

struct LaunchFailure {
  py::PythonError error;
  // Raised as it is: an error that already is the plain Exception the conversion would give.
  bool as_is = false;
};

// At the Python boundary: marked failures as they are; every other one as a plain Exception that
// names the former type.
inline py::PythonError to_failure(LaunchFailure&& failure) {
  if (failure.as_is) return std::move(failure.error);
  return platform::exception_from_py_error(std::move(failure.error));
}

template <class T>
using LaunchResult = std::expected<T, LaunchFailure>;

inline std::unexpected<LaunchFailure> launch_failed(py::PythonError error) {
  return std::unexpected(LaunchFailure{std::move(error), false});
}

}  // namespace kvt::kvt_py::launch
