#pragma once
// The transport's reason for a request that got no answer, as the Python exception that becomes
// the cause of the call's error: the OSError subclass that fits its kind (ConnectionRefusedError,
// TimeoutError, ConnectionResetError, ConnectionAbortedError, ConnectionError for name lookups,
// unreachable hosts and TLS), carrying libcurl's description. Call with the interpreter lock held.
#include "http/error.hpp"
#include "python_binding/error.hpp"

namespace kvt::http {

[[nodiscard]] python_binding::PythonError transport_exception(const TransportReason& reason);

}  // namespace kvt::http
