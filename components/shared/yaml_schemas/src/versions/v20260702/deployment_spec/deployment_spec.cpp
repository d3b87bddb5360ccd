/*
 * Parses a deployment spec from YAML text, and from a project directory by handing that same text
 * reader to the shared project-file reader as a callback, so both routes use the manifest read
 * options.
 */
#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"

#include "records/io.hpp"
#include "yaml_schemas/common/project_file.hpp"

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

yaml::Result<DeploymentSpec> read_deployment_spec_text(std::string_view text) {
  return records::read_yaml<DeploymentSpec>(text, yaml::ReadOptions::manifest());
}

std::expected<DeploymentSpec, YamlSchemaError> read_deployment_spec(std::string_view project_dir) {
  return read_project_document(project_dir, kDeploymentSpecFileName, &read_deployment_spec_text);
}

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec
