#include "lib/bodies.hpp"

#include "data_product/context/compute/run_context_classes.hpp"
#include "data_product/context/contract_context.hpp"
#include "data_product/context/execution_context.hpp"
#include "data_product/context/secret_string.hpp"
#include "data_product/context/supported_format.hpp"
#include "data_product/context/verify/verify_model.hpp"
#include "data_product/models/data_product.hpp"
#include "data_product/models/infra_profile.hpp"
#include "data_product/models/triggers/trigger_classes.hpp"
#include "data_product/platform/platform_functions.hpp"
#include "driver_config/lib/functions.hpp"
#include "kvt_core/model/py_context_data.hpp"
#include "kvt_py_shared/auth/py_authentication_context.hpp"
#include "kvt_driver_wire_types/py_model.hpp"
#include "semantic_modeling/data_type.hpp"
#include "semantic_modeling/data_type_name.hpp"
#include "semantic_modeling/field.hpp"

namespace kvt::core {

namespace {

// Context classes and the driver-configuration functions: every registration runs; the first
// failure is reported.
py::Status register_context_classes(PyObject* module) {
  py::FirstError first;
  first(py::register_class<kvt_core::ContextData>(module));
  first(py::register_class<kvt_core::ComputeDriverContext>(module));
  first(py::register_class<kvt_core::ProvisionContext>(module));
  first(driver_config::register_driver_config_functions(module));
  first(py::register_class<kvt_core::ExecutionContext>(module));
  first(py::register_class<kvt_core::InputSourceReadContext>(module));
  first(py::register_class<kvt_core::OutputPortWriteContext>(module));
  first(py::register_class<kvt_core::ContractContextRecord>(module));
  first(py::register_class<kvt_core::VerificationRecord>(module));
  return std::move(first).result();
}

// Data-product description classes and trigger classes: every registration runs.
py::Status register_data_product_classes(PyObject* module) {
  namespace models = data_product::models;
  py::FirstError first;
  first(py::register_class<models::InfraProfile>(module));
  first(py::register_class<models::DataProduct>(module));
  first(py::register_class<models::DataProductOutput>(module));
  first(py::register_class<models::DataProductOutputContext>(module));
  first(py::register_class<models::DataProductService>(module));
  first(py::register_class<models::InfraProfileService>(module));
  first(py::register_class<TriggerContextObject>(module));
  first(py::register_class<kvt_core::TriggerData>(module));
  first(py::register_class<kvt_core::TriggerEvent>(module));
  return std::move(first).result();
}

}  // namespace

py::Status bindings_body(PyObject* module) {
  // The platform functions stop at the first failure.
  for (PyMethodDef* def : {&verify_model_def(), &data_product_get_def(), &dp_status_check_def(),
                           &dp_promise_status_def(), &get_data_product_logs_def(), &get_access_credentials_def(),
                           &get_infra_profiles_def(), &launch_data_product_from_path_def(), &undeploy_data_product_def(),
                           &create_personal_access_token_def(), &kvt_studio_url_def()}) {
    if (auto s = py::register_function(module, *def); !s) return s;
  }

  // The runtime classes: all four steps run; the first failure is reported.
  py::FirstError first;
  first(py::register_class<py_shared::AuthenticationContext>(module));
  first(py::register_class<SecretString>(module));
  first(register_context_classes(module));
  first(register_data_product_classes(module));
  return std::move(first).result();
}

py::Status modeling_body(PyObject* module) {
  py::FirstError first;
  first(py::register_class<semantic_modeling::DataTypeName>(module));
  first(py::register_class<semantic_modeling::Field>(module));
  first(py::register_class<semantic_modeling::DataType>(module));
  first(py::register_class<wire::SamplingEntry>(module));
  first(py::register_class<wire::SamplingMethod>(module));
  first(py::register_class<SupportedFormat>(module));
  first(py::register_class<wire::Model>(module));
  return std::move(first).result();
}

}  // namespace kvt::core
