/*
 * Supplies an interrupt check that runs pending Python signal handlers; true means one raised and
 * its exception is set, and the calling thread must hold the GIL.
 */
#include "http/python_signals.hpp"

#include "python_binding/python.hpp"

namespace kvt::http {

Runtime::InterruptCheck python_signal_check() {
  return [] { return PyErr_CheckSignals() != 0; };
}

}  // namespace kvt::http
