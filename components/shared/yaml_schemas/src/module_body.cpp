#include "yaml_schemas/module_body.hpp"

#include "yaml_schemas/py_data_type.hpp"
#include "yaml_schemas/py_field.hpp"
#include "yaml_schemas/py_manifest_version.hpp"

namespace kvt::yaml_schemas {

namespace {

// The service code that stands for opting out of the approval service.
constexpr const char* kApprovalOptOutServiceCode = "##null##";

}  // namespace

py::Status register_yaml_schemas(PyObject* module) {
  // Each step stops the body at its first failure; the order is the module's __all__.
  if (auto s = py::register_function(module, box_data_type_def(), true); !s) return s;
  if (auto s = py::register_function(module, box_field_def(), true); !s) return s;
  // DeploymentSpec ... DriverScheme, AccessControlConfig ... ApprovalConfig
  if (auto s = py::register_constant(module, "APPROVAL_OPT_OUT_SERVICE_CODE", py::make_str(kApprovalOptOutServiceCode));
      !s)
    return s;
  // Attribute, AttributePath
  if (auto s = py::register_class<ComplexType>(module); !s) return s;
  // CustomContract ... DataTriggerTypes
  if (auto s = py::register_class<DataType>(module); !s) return s;
  // Documentation
  if (auto s = py::register_class<DurationUnit>(module); !s) return s;
  // Executor, ExpressionSensorConfiguration, ExternalAccessInstructions
  if (auto s = py::register_class<Field>(module); !s) return s;
  // FieldConstraints ... Manifest, ManifestInputs, ManifestOutput
  if (auto s = py::register_class<ManifestVersion>(module); !s) return s;
  // MetadataLink ... Policy, PolicyPrincipal, PolicyResource, PolicyResourceTypes
  if (auto s = py::register_class<PrimitiveType>(module); !s) return s;
  // Promises ... UserFunctionCompute
  return {};
}

}  // namespace kvt::yaml_schemas
