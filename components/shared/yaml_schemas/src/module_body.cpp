#include "yaml_schemas/module_body.hpp"

#include "yaml_schemas/py_field.hpp"
#include "yaml_schemas/py_manifest_version.hpp"
#include "yaml_schemas/py_model.hpp"
#include "yaml_schemas/py_sampling.hpp"
#include "yaml_schemas/py_semantic_tags.hpp"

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
  if (auto s = py::register_class<Attribute>(module); !s) return s;
  // AttributePath, ComplexType, CustomContract, CustomContractCompute, CustomPythonContract
  // DataModel
  if (auto s = py::register_class<DataModelReference>(module); !s) return s;
  if (auto s = py::register_class<DataModelVisibility>(module); !s) return s;
  // DataProductMetadata, DataProductAttributeReference, DataProductModelReference,
  // DataQualityContract, AttributeRelationshipType, GlossaryTermReference, DataTrigger,
  // DataTriggerMetadata, DataTriggerTypes
  if (auto s = py::register_class<DataType>(module); !s) return s;
  // Documentation, DurationUnit, Executor, ExpressionSensorConfiguration, ExternalAccessInstructions
  if (auto s = py::register_class<Field>(module); !s) return s;
  if (auto s = py::register_class<FieldConstraints>(module); !s) return s;
  if (auto s = py::register_class<FieldMetaData>(module); !s) return s;
  // GlobalTrigger, Input, Manifest, ManifestInputs, ManifestOutput
  if (auto s = py::register_class<ManifestVersion>(module); !s) return s;
  // MetadataLink, MetadataLinkCategory
  if (auto s = py::register_class<Model>(module); !s) return s;
  if (auto s = py::register_class<ModelMetadata>(module); !s) return s;
  // ModelAttributeReference, ModelModelReference, ModelRelationshipType,
  // DataProductRelationshipType
  if (auto s = py::register_class<Models>(module); !s) return s;
  // FailureMode ... RpcOutputPort
  if (auto s = py::register_class<Sampling>(module); !s) return s;
  if (auto s = py::register_class<SamplingMethod>(module); !s) return s;
  // ScheduledTrigger
  if (auto s = py::register_class<SemanticTag>(module); !s) return s;
  if (auto s = py::register_class<SemanticTagKey>(module); !s) return s;
  // ScheduledTriggerMetadata ... UserFunctionCompute
  return {};
}

}  // namespace kvt::yaml_schemas
