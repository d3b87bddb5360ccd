#pragma once
// The module-level platform functions of kvt.core._bindings, in their registration order.
#include "python_binding/module.hpp"

namespace kvt::kvt_py {

PyMethodDef& data_product_get_def();
PyMethodDef& dp_status_check_def();
PyMethodDef& dp_promise_status_def();
PyMethodDef& get_data_product_logs_def();
PyMethodDef& get_access_credentials_def();
PyMethodDef& get_infra_profiles_def();
PyMethodDef& launch_data_product_from_path_def();
PyMethodDef& undeploy_data_product_def();
PyMethodDef& create_personal_access_token_def();
PyMethodDef& kvt_studio_url_def();

}  // namespace kvt::kvt_py
