#pragma once
// What every platform function shares beyond argument binding: the authentication context of the
// call. Each function makes its own runtime for the call (a CallRuntime, call_runtime.hpp: one
// libcurl multi handle driven on the calling thread, which gives up the interpreter lock while it
// waits and which Ctrl-C interrupts) and drops it before returning.
#include <optional>

#include "kvt_py_shared/auth/py_authentication_context.hpp"
#include "python_binding/error.hpp"

namespace kvt::kvt_py::platform {

using kvt_py_shared::AuthenticationContext;

// The caller's context (a copy sharing its HTTP client and token cache), or, when none was given,
// one built from the environment with no explicit domain, API address, identity token or
// configuration path.
[[nodiscard]] py::Result<AuthenticationContext> context_or_from_env(std::optional<AuthenticationContext> given);

// A new reference to None: the result of the functions that return nothing.
[[nodiscard]] py::Ref none();

}  // namespace kvt::kvt_py::platform
