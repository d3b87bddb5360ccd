// kvt_studio_url(config_path=None): the studio's address beside the platform the per-user
// command-line configuration points at. No context, no runtime, no request.
#include "data_product/platform/platform_functions.hpp"
#include "python_binding/function.hpp"
#include "kvt_py_shared/auth/auth_context.hpp"

namespace kvt::kvt_py {

namespace {

py::Result<std::string> kvt_studio_url(std::optional<std::string> config_path) {
  return kvt_py_shared::studio_app_url(config_path);
}

}  // namespace

PyMethodDef& kvt_studio_url_def() {
  return py::function<"kvt_studio_url", &kvt_studio_url>(py::arg("config_path") = py::none);
}

}  // namespace kvt::kvt_py
