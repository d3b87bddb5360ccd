/*
 * Turns a transport failure into a Python exception, with the class chosen from the failure's kind
 * and the message taken from its text.
 */
#include "http/python_errors.hpp"

namespace kvt::http {

namespace {

// Every class returned is OSError or derives from it, so Python code can catch them all with
// OSError. Unreachable hosts, failed name lookups and TLS failures share the general
// ConnectionError.
PyObject* class_for(TransportKind kind) {
  switch (kind) {
    case TransportKind::refused: return PyExc_ConnectionRefusedError;
    case TransportKind::timed_out: return PyExc_TimeoutError;
    case TransportKind::reset: return PyExc_ConnectionResetError;
    case TransportKind::aborted: return PyExc_ConnectionAbortedError;
    case TransportKind::unreachable:
    case TransportKind::name_lookup:
    case TransportKind::tls: return PyExc_ConnectionError;
    case TransportKind::other: break;
  }
  return PyExc_OSError;
}

}  // namespace

python_binding::PythonError transport_exception(const TransportReason& reason) {
  return python_binding::PythonError(class_for(reason.kind), reason.text);
}

}  // namespace kvt::http
