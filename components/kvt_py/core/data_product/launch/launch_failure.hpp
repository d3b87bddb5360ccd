#pragma once
// How a launch ends when it does not succeed: a Python error that the launch's caller converts
// once more into a plain Exception naming the error's type, or one that reaches Python unchanged.
// (Ctrl-C ends the launch through its call runtime, with the signal's own exception.)
#include <expected>

#include "python_binding/error.hpp"

namespace kvt::core::launch {

struct LaunchFailure {
  py::PythonError error;
  // Raised as it is: an error that already is the plain Exception the conversion would give.
  bool as_is = false;
};

template <class T>
using LaunchResult = std::expected<T, LaunchFailure>;

inline std::unexpected<LaunchFailure> launch_failed(py::PythonError error) {
  return std::unexpected(LaunchFailure{std::move(error), false});
}

}  // namespace kvt::core::launch
