#include "data_product/platform/frame.hpp"

namespace kvt::core::platform {

py::Result<AuthenticationContext> context_or_from_env(std::optional<AuthenticationContext> given) {
  if (given) return std::move(*given);
  auto built = py_shared::build_auth_context_from_env(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  if (!built) return py::fail(py_shared::auth_error_to_pyerr(built.error()));
  return std::move(*built);
}

py::Ref none() { return py::Ref::borrow(Py_None); }

}  // namespace kvt::core::platform
