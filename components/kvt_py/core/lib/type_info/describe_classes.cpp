// Build-time tool: writes, as JSON, what the class declarations of kvt.core.yaml_schemas and
// kvt.core.semantics already say about their Python surface (class docs, text signatures,
// properties with their docs and writability, enumeration members, function docs), so that the
// interface-description records take these texts from the declarations instead of repeating them.
// Only class definitions are read; no interpreter is started.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "json/writer.hpp"
#include "semantic_registry/python.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/common/service_reference.hpp"
#include "yaml_schemas/contracts/py_custom_contract.hpp"
#include "yaml_schemas/data_types/py_data_type.hpp"
#include "yaml_schemas/driver_scheme/py_driver_scheme.hpp"
#include "yaml_schemas/executors/py_executor.hpp"
#include "yaml_schemas/executors/py_named_executor.hpp"
#include "yaml_schemas/expectations/py_expectations.hpp"
#include "yaml_schemas/functions/py_rpc_output.hpp"
#include "yaml_schemas/functions/py_user_function.hpp"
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

namespace {

using namespace kvt;

class Out {
 public:
  std::string text;

  void str(std::string_view s) { json::append_escaped(text, s); }
  void cstr(const char* s) { str(s != nullptr ? std::string_view(s) : std::string_view()); }
};

// A method or function doc without its leading "name(...)\n--\n\n" signature block.
std::string_view doc_after_signature(const char* doc) {
  if (doc == nullptr) return {};
  std::string_view d(doc);
  auto at = d.find("\n--\n\n");
  return at == std::string_view::npos ? d : d.substr(at + 5);
}

template <class T>
void describe(Out& o, std::string_view group, bool& first) {
  py::ClassDef& def = py::Binding<T>::def();
  if (!first) o.text += ",\n";
  first = false;
  o.str(std::string(group) + ":" + def.name);
  o.text += ":{\"doc\":";
  o.str(def.doc);
  o.text += ",\"text_signature\":";
  o.str(def.text_signature);
  o.text += ",\"properties\":[";
  bool first_property = true;
  for (const PyGetSetDef& p : def.properties) {
    if (p.name == nullptr) continue;
    if (!first_property) o.text += ",";
    first_property = false;
    o.text += "{\"name\":";
    o.cstr(p.name);
    o.text += ",\"doc\":";
    o.cstr(p.doc);
    o.text += p.set != nullptr ? ",\"writable\":true}" : ",\"writable\":false}";
  }
  o.text += "],\"methods\":[";
  bool first_method = true;
  for (const PyMethodDef& m : def.methods) {
    if (m.ml_name == nullptr) continue;
    if (!first_method) o.text += ",";
    first_method = false;
    o.text += "{\"name\":";
    o.cstr(m.ml_name);
    o.text += ",\"doc\":";
    o.str(doc_after_signature(m.ml_doc));
    o.text += "}";
  }
  o.text += "],\"members\":[";
  if constexpr (requires { py::Binding<T>::members; }) {
    bool first_member = true;
    for (std::string_view m : py::Binding<T>::members) {
      if (!first_member) o.text += ",";
      first_member = false;
      o.str(m);
    }
  }
  o.text += "]}";
}

void describe_function(Out& o, const PyMethodDef& def, bool& first) {
  if (!first) o.text += ",\n";
  first = false;
  o.str(std::string("function:") + def.ml_name);
  o.text += ":{\"doc\":";
  o.str(doc_after_signature(def.ml_doc));
  o.text += "}";
}

template <class... T>
void describe_all(Out& o, std::string_view group, bool& first) {
  (describe<T>(o, group, first), ...);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: describe_classes OUTPUT.json\n");
    return 2;
  }
  namespace ys = yaml_schemas;
  namespace ds = yaml_schemas::versions::v20260702::deployment_spec;
  namespace sr = semantic_registry;
  Out o;
  o.text = "{\n";
  bool first = true;
  describe_all<ds::DeploymentSpec, ds::DeploymentSpecNodeScheduling, ds::DeploymentSpecNodeSchedulingAffinity,
               ds::DeploymentSpecNodeSchedulingAffinityNodeAffinity,
               ds::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem,
               ds::DeploymentSpecNodeSchedulingTolerationsItem, ds::DeploymentSpecResources,
               ds::DeploymentSpecResourcesCpu, ds::DeploymentSpecResourcesMemory,
               ds::DeploymentSpecContainerResources, ds::DeploymentSpecContainerResourceSpec,
               ds::DeploymentService, ds::InfraService, ds::DataProductService>(o, "schema", first);
  describe_all<ys::driver_scheme::DriverScheme, ys::AccessControlConfig, ys::AccessInstructions,
               ys::AggregateExpectations, ys::AggregateInput, ys::AggregateModelVerification, ys::ApprovalConfig,
               ys::Attribute, ys::AttributePath, ys::ComplexType, ys::CustomContract, ys::CustomContractCompute,
               ys::CustomPythonContract, ys::DataModel, ys::DataModelReference, ys::DataModelVisibility,
               ys::DataProductMetadata, ys::DataProductAttributeReference, ys::DataProductModelReference,
               ys::DataQualityContract, ys::AttributeRelationshipType, ys::GlossaryTermReference, ys::DataTrigger,
               ys::DataTriggerMetadata, ys::DataTriggerTypes, ys::DataType, ys::Documentation, ys::DurationUnit,
               ys::Executor, ys::ExpressionSensorConfiguration, ys::ExternalAccessInstructions, ys::Field,
               ys::FieldConstraints, ys::FieldMetaData, ys::GlobalTrigger, ys::Input, ys::versions::v20260702::manifest::Manifest, ys::ManifestInputs,
               ys::ManifestOutput, ys::ManifestVersion, ys::MetadataLink, ys::MetadataLinkCategory, ys::Model,
               ys::ModelMetadata, ys::ModelAttributeReference, ys::ModelModelReference, ys::ModelRelationshipType,
               ys::DataProductRelationshipType, ys::Models, ys::FailureMode, ys::NamedExecutor, ys::OpaqueConfig,
               ys::OrchestrationConfig, ys::Output, ys::Policy, ys::PolicyPrincipal, ys::PolicyResource,
               ys::PolicyResourceTypes, ys::PrimitiveType, ys::Promises, ys::ReferenceAttributeRelationship,
               ys::ReferenceModelRelationship, ys::Relationship, ys::Predicate, ys::RpcFunction,
               ys::RpcFunctionPromises, ys::RpcOutput, ys::RpcOutputPort, ys::Sampling, ys::SamplingMethod,
               ys::ScheduledTrigger, ys::SemanticTag, ys::SemanticTagKey, ys::ScheduledTriggerMetadata,
               ys::SensorConfiguration, ys::ServiceReference, ys::SimpleSensorConfiguration,
               ys::SimpleSensorConfigurationWhen, ys::SourceAlignedInput, ys::SourceExpectations,
               ys::SourceModelVerification, ys::UniqueTrigger, ys::UserFunction, ys::UserFunctionCompute>(
      o, "schema", first);
  describe_all<sr::Aggregation, sr::Cardinality, sr::Join, sr::FlatModel, sr::FlatDimension, sr::FlatMetric,
               sr::FlatRegistry, sr::RoleView, sr::FieldDefView, sr::SemanticModelView, sr::SemanticRegistryView>(
      o, "semantics", first);
  describe_function(o, sr::nested_to_flat_def(), first);
  describe_function(o, sr::nested_to_flat_json_def(), first);
  o.text += "\n}\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << o.text;
  return file.good() ? 0 : 1;
}
