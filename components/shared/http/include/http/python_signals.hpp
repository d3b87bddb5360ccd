#pragma once
// The interrupt check of a runtime that runs inside a Python call: pending signals are handled
// (Ctrl-C sets KeyboardInterrupt) and the runtime's wait ends with ErrorKind::interrupted, so that
// the caller returns to Python with the exception set. Call with the interpreter lock held.
#include "http/runtime.hpp"

namespace kvt::http {

[[nodiscard]] Runtime::InterruptCheck python_signal_check();

}  // namespace kvt::http
