#include "yaml_schemas/governance/approval_opt_out.hpp"

#include "yaml_schemas/governance/approval.hpp"
#include "yaml_schemas/governance/approval_schema.hpp"
#include "yaml_schemas/outputs/output_schema.hpp"

namespace kvt::yaml_schemas {

namespace {

// The written keys of the records this rewrite looks into: a port's (and the output's) approval,
// its service, the output's ports.
constexpr std::string_view kApproval = records::key_of<&Output::approval>();
constexpr std::string_view kService = records::key_of<&ApprovalConfig::service>();
constexpr std::string_view kPorts = records::key_of<&ManifestOutput::ports>();
static_assert(kApproval == records::key_of<&ManifestOutput::approval>());

void null_if_opted_out(json::Value& holder) {
  json::Object* object = holder.as_object();
  if (object == nullptr) return;
  json::Value* approval = object->find(kApproval);
  if (approval == nullptr || approval->as_object() == nullptr) return;
  const json::Value* service = approval->as_object()->find(kService);
  if (service != nullptr && service->as_string() != nullptr && *service->as_string() == kApprovalOptOutServiceCode)
    *approval = json::Value();
}

}  // namespace

void null_opted_out_approvals(json::Value& manifest) {
  json::Object* root = manifest.as_object();
  if (root == nullptr) return;
  json::Value* output = root->find("output");
  if (output == nullptr) return;
  null_if_opted_out(*output);
  json::Object* output_object = output->as_object();
  if (output_object == nullptr) return;
  json::Value* ports = output_object->find(kPorts);
  if (ports == nullptr) return;
  // The writer gives ports as a map from port name to port; a list of ports is handled alike.
  if (json::Object* by_name = ports->as_object()) {
    for (std::size_t i = 0; i < by_name->size(); ++i) null_if_opted_out(by_name->value_at(i));
  } else if (json::Array* list = ports->as_array()) {
    for (json::Value& port : *list) null_if_opted_out(port);
  }
}

}  // namespace kvt::yaml_schemas
