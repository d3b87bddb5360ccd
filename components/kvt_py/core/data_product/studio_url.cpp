// kvt_studio_url(config_path=None): the studio's address beside the platform the per-user
// command-line configuration points at. No context, no runtime, no request.
#include "data_product/platform/platform_functions.hpp"
#include "kvt_py_shared/auth/auth_context.hpp"
#include "kvt_py_shared/auth/py_authentication_context.hpp"

namespace kvt::core {

namespace {

py::Result<py::Ref> kvt_studio_url(const py::Args& args) {
  KVT_TRY_ASSIGN(config_path, args.optional<std::string>(0));
  auto url = py_shared::studio_app_url(config_path);
  if (!url) return py::fail(py_shared::auth_error_to_pyerr(url.error()));
  return py::make_str(*url);
}

}  // namespace

PyMethodDef& kvt_studio_url_def() { return py::function_def<"kvt_studio_url", "(config_path=None)", &kvt_studio_url>(); }

}  // namespace kvt::core
