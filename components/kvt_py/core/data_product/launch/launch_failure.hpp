#pragma once
// How a launch ends when it does not succeed: a Python error that the launch's caller converts
// once more into a plain Exception naming the error's type, or the exception of a signal handler
// (Ctrl-C), which reaches Python unchanged.
#include <expected>

#include "python_binding/error.hpp"

namespace kvt::core::launch {

struct LaunchFailure {
  py::PythonError error;
  // Raised as it is: a signal handler's exception, or an error that already is the plain
  // Exception the conversion would give.
  bool as_is = false;
};

template <class T>
using LaunchResult = std::expected<T, LaunchFailure>;

inline std::unexpected<LaunchFailure> launch_failed(py::PythonError error) {
  return std::unexpected(LaunchFailure{std::move(error), false});
}

}  // namespace kvt::core::launch
