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
#include "python_binding/module_contents.hpp"
#include "semantic_modeling/data_type.hpp"
#include "semantic_modeling/data_type_name.hpp"
#include "semantic_modeling/field.hpp"

namespace kvt::kvt_py {

namespace {

namespace models = data_product::models;

// Context classes and the driver-configuration functions: every registration runs; the first
// failure is reported.
using ContextClasses = py::AllOf<
    py::Classes<kvt_core::ContextData, kvt_core::ComputeDriverContext, kvt_core::ProvisionContext>,
    py::Group<&driver_config::register_driver_config_functions>,
    py::Classes<kvt_core::ExecutionContext, kvt_core::InputSourceReadContext, kvt_core::OutputPortWriteContext,
                kvt_core::ContractContextRecord, kvt_core::VerificationRecord>>;

// Data-product description classes and trigger classes: every registration runs.
using DataProductClasses =
    py::AllOf<py::Classes<models::InfraProfile, models::DataProduct, models::DataProductOutput,
                          models::DataProductOutputContext, models::DataProductService, models::InfraProfileService,
                          TriggerContextObject, kvt_core::TriggerData, kvt_core::TriggerEvent>>;

// The platform functions stop at the first failure; of the runtime classes all four steps run and
// the first failure is reported.
using BindingsContents = py::InOrder<
    py::Functions<&verify_model_def, &data_product_get_def, &dp_status_check_def, &dp_promise_status_def,
                  &get_data_product_logs_def, &get_access_credentials_def, &get_infra_profiles_def,
                  &launch_data_product_from_path_def, &undeploy_data_product_def, &create_personal_access_token_def,
                  &kvt_studio_url_def>,
    py::AllOf<py::Classes<kvt_py_shared::AuthenticationContext, SecretString>, ContextClasses, DataProductClasses>>;

// Every registration runs; the first failure is reported.
using ModelingContents =
    py::AllOf<py::Classes<semantic_modeling::DataTypeName, semantic_modeling::Field, semantic_modeling::DataType,
                          wire::SamplingEntry, wire::SamplingMethod, SupportedFormat, wire::Model>>;

}  // namespace

py::Status bindings_body(PyObject* module) { return py::register_contents<BindingsContents>(module); }

py::Status modeling_body(PyObject* module) { return py::register_contents<ModelingContents>(module); }

}  // namespace kvt::kvt_py
