#pragma once
// The contents of kvt.core.yaml_schemas, in the order of its __all__: the one list that the
// module's body registers and the build-time description of its classes walks.
#include "python_binding/module_contents.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"
#include "yaml_schemas/common/py_service_reference.hpp"
#include "yaml_schemas/contracts/py_custom_contract.hpp"
#include "yaml_schemas/data_types/py_data_type.hpp"
#include "yaml_schemas/driver_scheme/py_driver_scheme.hpp"
#include "yaml_schemas/executors/py_executor.hpp"
#include "yaml_schemas/executors/py_named_executor.hpp"
#include "yaml_schemas/expectations/py_expectations.hpp"
#include "yaml_schemas/functions/py_rpc_output.hpp"
#include "yaml_schemas/functions/py_user_function.hpp"
#include "yaml_schemas/governance/approval.hpp"
#include "yaml_schemas/governance/py_approval.hpp"
#include "yaml_schemas/governance/py_documentation.hpp"
#include "yaml_schemas/governance/py_metadata.hpp"
#include "yaml_schemas/governance/py_policies.hpp"
#include "yaml_schemas/inputs/py_inputs.hpp"
#include "yaml_schemas/models/py_data_model.hpp"
#include "yaml_schemas/models/py_field.hpp"
#include "yaml_schemas/models/py_model.hpp"
#include "yaml_schemas/models/py_sampling.hpp"
#include "yaml_schemas/outputs/py_output.hpp"
#include "yaml_schemas/py_manifest_version.hpp"
#include "yaml_schemas/relationships/py_references.hpp"
#include "yaml_schemas/relationships/py_relationship.hpp"
#include "yaml_schemas/relationships/py_relationship_types.hpp"
#include "yaml_schemas/relationships/py_semantic_tags.hpp"
#include "yaml_schemas/triggers/py_triggers.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/manifest/py_manifest.hpp"

namespace kvt::yaml_schemas {

// The first failed registration ends the body.
using ModuleContents = py::InOrder<
    py::Functions<&box_data_type_def, &box_field_def>, versions::v20260702::deployment_spec::DeploymentSpecClasses,
    py::Classes<driver_scheme::DriverScheme, AccessControlConfig, AccessInstructions, AggregateExpectations,
                AggregateInput, AggregateModelVerification, ApprovalConfig>,
    py::TextConstant<"APPROVAL_OPT_OUT_SERVICE_CODE", &kApprovalOptOutServiceCode>,
    py::Classes<Attribute, AttributePath, ComplexType, CustomContract, CustomContractCompute, CustomPythonContract,
                DataModel, DataModelReference, DataModelVisibility, DataProductMetadata,
                DataProductAttributeReference, DataProductModelReference, DataQualityContract,
                AttributeRelationshipType, GlossaryTermReference, DataTrigger, DataTriggerMetadata, DataTriggerTypes,
                DataType, Documentation, DurationUnit, Executor, ExpressionSensorConfiguration,
                ExternalAccessInstructions, Field, FieldConstraints, FieldMetaData, GlobalTrigger, Input,
                versions::v20260702::manifest::Manifest, ManifestInputs, ManifestOutput, ManifestVersion,
                MetadataLink, MetadataLinkCategory, Model, ModelMetadata, ModelAttributeReference,
                ModelModelReference, ModelRelationshipType, DataProductRelationshipType, Models, FailureMode,
                NamedExecutor, OpaqueConfig, OrchestrationConfig, Output, Policy, PolicyPrincipal, PolicyResource,
                PolicyResourceTypes, PrimitiveType, Promises, ReferenceAttributeRelationship,
                ReferenceModelRelationship, Relationship, Predicate, RpcFunction, RpcFunctionPromises, RpcOutput,
                RpcOutputPort, Sampling, SamplingMethod, ScheduledTrigger, SemanticTag, SemanticTagKey,
                ScheduledTriggerMetadata, SensorConfiguration, ServiceReference, SimpleSensorConfiguration,
                SimpleSensorConfigurationWhen, SourceAlignedInput, SourceExpectations, SourceModelVerification,
                UniqueTrigger, UserFunction, UserFunctionCompute>>;

}  // namespace kvt::yaml_schemas
