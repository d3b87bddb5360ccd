/*
 * Installs the signal check that can end a call's waits, tracks whether the interpreter lock is
 * given up, and links a failed call's error to its transport failure.
 */
#include "data_product/platform/call_runtime.hpp"

#include "http/python_errors.hpp"
#include "http/python_signals.hpp"

namespace kvt::kvt_py::platform {

CallRuntime::CallRuntime() {
  set_interrupt_check(
      [this, signals = http::python_signal_check()] {
        if (signal_) return true;
        auto check = [&] {
          if (!signals()) return false;
          signal_.emplace(py::PythonError::fetch());
          return true;
        };
        // Checking signals needs the interpreter lock: during a wait it is taken back through
        // released_, otherwise the thread already holds it.
        return released_ != nullptr ? released_->with_lock(check) : check();
      },
      kSignalCheckInterval);
}

void CallRuntime::while_waiting(Waiting wait) {
  py::ReleasedLock released;
  released_ = &released;
  wait();
  released_ = nullptr;
}

py::PythonError CallRuntime::with_transport_cause(py::PythonError error) const {
  const auto& failed = last_transport_failure();
  if (!failed || !failed->transport()) return error;
  if (error.text().find(failed->display()) == std::string::npos) return error;
  return std::move(error).with_cause(http::transport_exception(*failed->transport()));
}

}  // namespace kvt::kvt_py::platform
