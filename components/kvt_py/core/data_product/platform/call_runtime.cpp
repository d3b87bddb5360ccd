#include "data_product/platform/call_runtime.hpp"

#include "http/python_signals.hpp"

namespace kvt::kvt_py::platform {

CallRuntime::CallRuntime() {
  set_interrupt_check(
      [this, signals = http::python_signal_check()] {
        if (signal_) return true;
        if (!signals()) return false;
        signal_.emplace(py::PythonError::fetch());
        return true;
      },
      kSignalCheckInterval);
}

}  // namespace kvt::kvt_py::platform
