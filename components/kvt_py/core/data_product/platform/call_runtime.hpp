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
//
// While it waits (on the network, or between polls) the call gives up the interpreter lock, so that
// the process's other threads run, and takes it back only for each signal check. Everything the
// runtime touches while it waits is its own (request bodies and answers are C++ values).
//
// A call that failed because a request got no answer raises its error with the transport's reason
// as __cause__: an OSError subclass carrying libcurl's description.
#include <chrono>
#include <optional>
#include <utility>

#include "http/runtime.hpp"
#include "python_binding/error.hpp"
#include "python_binding/released_lock.hpp"

namespace kvt::kvt_py::platform {

inline constexpr std::chrono::milliseconds kSignalCheckInterval{50};

class CallRuntime : public http::Runtime {
 public:
  CallRuntime();

  // `result`, unless a signal ended a wait of the call: then the signal's exception.
  template <class T>
  [[nodiscard]] py::Result<T> finish(py::Result<T> result) {
    if (signal_) return py::fail(std::exchange(signal_, std::nullopt).value());
    if (!result) return py::fail(with_transport_cause(std::move(result.error())));
    return result;
  }

 protected:
  void while_waiting(Waiting wait) override;

 private:
  // The error with the transport's reason as its cause, when its text reports the last request
  // that got no answer.
  [[nodiscard]] py::PythonError with_transport_cause(py::PythonError error) const;

  std::optional<py::PythonError> signal_;
  py::ReleasedLock* released_ = nullptr;  // set while the call waits without the interpreter lock
};

// Runs `body(rt)` with a fresh CallRuntime and finishes the call with its result.
template <class Body>
[[nodiscard]] auto with_call_runtime(Body&& body) {
  CallRuntime rt;
  return rt.finish(std::forward<Body>(body)(rt));
}

}  // namespace kvt::kvt_py::platform
