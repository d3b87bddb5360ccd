#pragma once
// The runtime of one platform call made from Python. Every wait of the call (a request, a token
// request, the device-flow polling and the pause between its polls, a retry's pause) checks for
// pending signals every few tens of milliseconds, so that Ctrl-C ends the call at once, whatever
// it was waiting for.
//
// The signal's exception is taken out of the interpreter as soon as a check raises it and held
// here: the check keeps answering "interrupted" from then on (no later wait of the call starts),
// whatever the call still does on its way out runs with no exception pending, and the call ends
// with that exception in place of its own result.
#include <chrono>
#include <optional>
#include <utility>

#include "http/runtime.hpp"
#include "python_binding/error.hpp"

namespace kvt::kvt_py::platform {

inline constexpr std::chrono::milliseconds kSignalCheckInterval{50};

class CallRuntime : public http::Runtime {
 public:
  CallRuntime();

  // `result`, unless a signal ended a wait of the call: then the signal's exception.
  template <class T>
  [[nodiscard]] py::Result<T> finish(py::Result<T> result) {
    if (signal_) return py::fail(std::exchange(signal_, std::nullopt).value());
    return result;
  }

 private:
  std::optional<py::PythonError> signal_;
};

// Runs `body(rt)` with a fresh CallRuntime and finishes the call with its result.
template <class Body>
[[nodiscard]] auto with_call_runtime(Body&& body) {
  CallRuntime rt;
  return rt.finish(std::forward<Body>(body)(rt));
}

}  // namespace kvt::kvt_py::platform
