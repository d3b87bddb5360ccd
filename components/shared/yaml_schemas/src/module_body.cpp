#include "yaml_schemas/module_body.hpp"

#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/common/service_reference.hpp"
#include "yaml_schemas/driver_scheme/py_driver_scheme.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/manifest/py_manifest.hpp"
#include "yaml_schemas/executors/py_executor.hpp"
#include "yaml_schemas/executors/py_named_executor.hpp"
#include "yaml_schemas/functions/py_rpc_output.hpp"
#include "yaml_schemas/functions/py_user_function.hpp"
#include "yaml_schemas/models/py_data_model.hpp"
#include "yaml_schemas/data_types/py_data_type.hpp"
#include "yaml_schemas/models/py_field.hpp"
#include "yaml_schemas/contracts/py_custom_contract.hpp"
#include "yaml_schemas/expectations/py_expectations.hpp"
#include "yaml_schemas/outputs/py_output.hpp"
#include "yaml_schemas/py_manifest_version.hpp"
#include "yaml_schemas/models/py_model.hpp"
#include "yaml_schemas/models/py_models_text.hpp"
#include "yaml_schemas/models/py_sampling.hpp"
#include "yaml_schemas/governance/py_approval.hpp"
#include "yaml_schemas/governance/py_documentation.hpp"
#include "yaml_schemas/governance/py_metadata.hpp"
#include "yaml_schemas/governance/py_policies.hpp"
#include "yaml_schemas/inputs/py_inputs.hpp"
#include "yaml_schemas/relationships/py_references.hpp"
#include "yaml_schemas/relationships/py_relationship.hpp"
#include "yaml_schemas/relationships/py_relationship_types.hpp"
#include "yaml_schemas/relationships/py_semantic_tags.hpp"
#include "yaml_schemas/triggers/py_triggers.hpp"

namespace kvt::yaml_schemas {

py::Status register_yaml_schemas(PyObject* module) {
  // Each step stops the body at its first failure; the order is the module's __all__.
  if (auto s = py::register_function(module, box_data_type_def()); !s) return s;
  if (auto s = py::register_function(module, box_field_def()); !s) return s;
  if (auto s = versions::v20260702::deployment_spec::register_deployment_spec_classes(module); !s) return s;
  if (auto s = py::register_class<driver_scheme::DriverScheme>(module); !s) return s;
  if (auto s = py::register_class<AccessControlConfig>(module); !s) return s;
  if (auto s = py::register_class<AccessInstructions>(module); !s) return s;
  if (auto s = py::register_class<AggregateExpectations>(module); !s) return s;
  if (auto s = py::register_class<AggregateInput>(module); !s) return s;
  if (auto s = py::register_class<AggregateModelVerification>(module); !s) return s;
  if (auto s = py::register_class<ApprovalConfig>(module); !s) return s;
  if (auto s = py::register_constant(module, "APPROVAL_OPT_OUT_SERVICE_CODE", py::make_str(kApprovalOptOutServiceCode));
      !s)
    return s;
  if (auto s = py::register_class<Attribute>(module); !s) return s;
  if (auto s = py::register_class<AttributePath>(module); !s) return s;
  if (auto s = py::register_class<ComplexType>(module); !s) return s;
  if (auto s = py::register_class<CustomContract>(module); !s) return s;
  if (auto s = py::register_class<CustomContractCompute>(module); !s) return s;
  if (auto s = py::register_class<CustomPythonContract>(module); !s) return s;
  if (auto s = py::register_class<DataModel>(module); !s) return s;
  if (auto s = py::register_class<DataModelReference>(module); !s) return s;
  if (auto s = py::register_class<DataModelVisibility>(module); !s) return s;
  if (auto s = py::register_class<DataProductMetadata>(module); !s) return s;
  if (auto s = py::register_class<DataProductAttributeReference>(module); !s) return s;
  if (auto s = py::register_class<DataProductModelReference>(module); !s) return s;
  if (auto s = py::register_class<DataQualityContract>(module); !s) return s;
  if (auto s = py::register_class<AttributeRelationshipType>(module); !s) return s;
  if (auto s = py::register_class<GlossaryTermReference>(module); !s) return s;
  if (auto s = py::register_class<DataTrigger>(module); !s) return s;
  if (auto s = py::register_class<DataTriggerMetadata>(module); !s) return s;
  if (auto s = py::register_class<DataTriggerTypes>(module); !s) return s;
  if (auto s = py::register_class<DataType>(module); !s) return s;
  if (auto s = py::register_class<Documentation>(module); !s) return s;
  if (auto s = py::register_class<DurationUnit>(module); !s) return s;
  if (auto s = py::register_class<Executor>(module); !s) return s;
  if (auto s = py::register_class<ExpressionSensorConfiguration>(module); !s) return s;
  if (auto s = py::register_class<ExternalAccessInstructions>(module); !s) return s;
  if (auto s = py::register_class<Field>(module); !s) return s;
  if (auto s = py::register_class<FieldConstraints>(module); !s) return s;
  if (auto s = py::register_class<FieldMetaData>(module); !s) return s;
  if (auto s = py::register_class<GlobalTrigger>(module); !s) return s;
  if (auto s = py::register_class<Input>(module); !s) return s;
  if (auto s = py::register_class<versions::v20260702::manifest::Manifest>(module); !s) return s;
  if (auto s = py::register_class<ManifestInputs>(module); !s) return s;
  if (auto s = py::register_class<ManifestOutput>(module); !s) return s;
  if (auto s = py::register_class<ManifestVersion>(module); !s) return s;
  if (auto s = py::register_class<MetadataLink>(module); !s) return s;
  if (auto s = py::register_class<MetadataLinkCategory>(module); !s) return s;
  if (auto s = py::register_class<Model>(module); !s) return s;
  if (auto s = py::register_class<ModelMetadata>(module); !s) return s;
  if (auto s = py::register_class<ModelAttributeReference>(module); !s) return s;
  if (auto s = py::register_class<ModelModelReference>(module); !s) return s;
  if (auto s = py::register_class<ModelRelationshipType>(module); !s) return s;
  if (auto s = py::register_class<DataProductRelationshipType>(module); !s) return s;
  if (auto s = py::register_class<Models>(module); !s) return s;
  if (auto s = py::register_class<FailureMode>(module); !s) return s;
  if (auto s = py::register_class<NamedExecutor>(module); !s) return s;
  if (auto s = py::register_class<OpaqueConfig>(module); !s) return s;
  if (auto s = py::register_class<OrchestrationConfig>(module); !s) return s;
  if (auto s = py::register_class<Output>(module); !s) return s;
  if (auto s = py::register_class<Policy>(module); !s) return s;
  if (auto s = py::register_class<PolicyPrincipal>(module); !s) return s;
  if (auto s = py::register_class<PolicyResource>(module); !s) return s;
  if (auto s = py::register_class<PolicyResourceTypes>(module); !s) return s;
  if (auto s = py::register_class<PrimitiveType>(module); !s) return s;
  if (auto s = py::register_class<Promises>(module); !s) return s;
  if (auto s = py::register_class<ReferenceAttributeRelationship>(module); !s) return s;
  if (auto s = py::register_class<ReferenceModelRelationship>(module); !s) return s;
  if (auto s = py::register_class<Relationship>(module); !s) return s;
  if (auto s = py::register_class<Predicate>(module); !s) return s;
  if (auto s = py::register_class<RpcFunction>(module); !s) return s;
  if (auto s = py::register_class<RpcFunctionPromises>(module); !s) return s;
  if (auto s = py::register_class<RpcOutput>(module); !s) return s;
  if (auto s = py::register_class<RpcOutputPort>(module); !s) return s;
  if (auto s = py::register_class<Sampling>(module); !s) return s;
  if (auto s = py::register_class<SamplingMethod>(module); !s) return s;
  if (auto s = py::register_class<ScheduledTrigger>(module); !s) return s;
  if (auto s = py::register_class<SemanticTag>(module); !s) return s;
  if (auto s = py::register_class<SemanticTagKey>(module); !s) return s;
  if (auto s = py::register_class<ScheduledTriggerMetadata>(module); !s) return s;
  if (auto s = py::register_class<SensorConfiguration>(module); !s) return s;
  if (auto s = py::register_class<ServiceReference>(module); !s) return s;
  if (auto s = py::register_class<SimpleSensorConfiguration>(module); !s) return s;
  if (auto s = py::register_class<SimpleSensorConfigurationWhen>(module); !s) return s;
  if (auto s = py::register_class<SourceAlignedInput>(module); !s) return s;
  if (auto s = py::register_class<SourceExpectations>(module); !s) return s;
  if (auto s = py::register_class<SourceModelVerification>(module); !s) return s;
  if (auto s = py::register_class<UniqueTrigger>(module); !s) return s;
  if (auto s = py::register_class<UserFunction>(module); !s) return s;
  if (auto s = py::register_class<UserFunctionCompute>(module); !s) return s;

  // Private helpers, not listed in __all__.
  if (auto s = py::add_private_function(module, read_models_yaml_def()); !s) return s;
  if (auto s = py::add_private_function(module, versions::v20260702::deployment_spec::read_deployment_spec_def()); !s)
    return s;
  return {};
}

}  // namespace kvt::yaml_schemas
