/*
 * Settles which authentication context a call uses: a given one is moved through, and the
 * environment is consulted only without one.
 */
#include "data_product/platform/frame.hpp"

namespace kvt::kvt_py::platform {

py::Result<AuthenticationContext> context_or_from_env(std::optional<AuthenticationContext> given) {
  if (given) return std::move(*given);
  return kvt_py_shared::build_auth_context_from_env(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

py::Ref none() { return py::Ref::borrow(Py_None); }

}  // namespace kvt::kvt_py::platform
