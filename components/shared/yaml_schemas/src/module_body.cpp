#include "yaml_schemas/module_body.hpp"

#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/common/service_reference.hpp"
#include "yaml_schemas/py_manifest_version.hpp"

namespace kvt::yaml_schemas {

namespace {

// The service code that stands for opting out of the approval service.
constexpr const char* kApprovalOptOutServiceCode = "##null##";

}  // namespace

py::Status register_yaml_schemas(PyObject* module) {
  // Each step stops the body at its first failure; the order is the module's __all__.
  // box_data_type, box_field, DeploymentSpec ... DriverScheme, AccessControlConfig ...
  // ApprovalConfig come first as their classes are added.
  if (auto s = py::register_constant(module, "APPROVAL_OPT_OUT_SERVICE_CODE", py::make_str(kApprovalOptOutServiceCode));
      !s)
    return s;
  // ... Attribute ... Manifest, ManifestInputs, ManifestOutput
  if (auto s = py::register_class<ManifestVersion>(module); !s) return s;
  // MetadataLink, Model, ModelMetadata, ModelAttributeReference, ModelModelReference,
  // ModelRelationshipType, DataProductRelationshipType, Models, FailureMode, NamedExecutor
  if (auto s = py::register_class<OpaqueConfig>(module); !s) return s;
  // OrchestrationConfig ... SensorConfiguration
  if (auto s = py::register_class<ServiceReference>(module); !s) return s;
  // SimpleSensorConfiguration, SimpleSensorConfigurationWhen, SourceAlignedInput, SourceExpectations,
  // SourceModelVerification, UniqueTrigger, UserFunction, UserFunctionCompute
  return {};
}

}  // namespace kvt::yaml_schemas
