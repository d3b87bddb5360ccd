#pragma once
// The deployment spec, `deployment-spec.yaml` beside a project's manifest: the infra
// profile and environment a data product deploys on, the services it uses, resources, node
// scheduling, launch parameters and the switch for versioned deployment.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/record.hpp"
#include "yaml_schemas/common/schema_error.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/node_scheduling.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/resources.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/services.hpp"

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

struct DeploymentSpec {
  // Empty when not given: the platform then uses its own environment (mesh).
  std::string environment;
  std::string infra_profile;
  std::optional<DeploymentSpecNodeScheduling> node_scheduling;
  std::optional<DeploymentSpecResources> resources;
  std::vector<DeploymentService> services;
  std::optional<std::string> infra_profile_domain;
  // The launch's parameters as JSON object text, handed to the running data product as
  // KVT_PARAMS; empty when there are none. Kept as given, never parsed here.
  std::string params;
  // true: a new manifest version runs beside the deployed ones instead of replacing them.
  std::optional<bool> versioned;
};

inline constexpr std::string_view kDeploymentSpecFileName = "deployment-spec.yaml";

// Reads `deployment-spec.yaml` in `project_dir`: "Error opening file: <path>" when it cannot be
// opened, "Unable to parse yaml in file: <path> <reader message>" for anything wrong after that.
std::expected<DeploymentSpec, YamlSchemaError> read_deployment_spec(std::string_view project_dir);

// The same grammar on a text (the file's content).
yaml::Result<DeploymentSpec> read_deployment_spec_text(std::string_view text);

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec

namespace kvt::records {

// camelCase keys only; a key the document does not know is refused. Only `infraProfile` is
// required; texts and lists left empty are not written, so that an omitted value stays omitted.
template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpec> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpec;
  static constexpr std::string_view name = "DeploymentSpec";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::environment>("environment").defaulted().skip_if_empty().documented("Environment (mesh) the data product deploys into. Optional on the wire:\n"
                      "when a deployment-spec omits it, the server stamps its own mesh identity\n"
                      "before computing the deployed full name and route. Deserializes to an\n"
                      "empty string when absent; the `environment()` accessor maps empty to\n"
                      "`None`. Skipped on serialization when empty so an omitted value stays\n"
                      "omitted on round-trip."),
      field<&T::infra_profile>("infraProfile").required(),
      field<&T::node_scheduling>("nodeScheduling"),          // optional
      field<&T::resources>("resources"),                     // optional
      field<&T::services>("services").defaulted().skip_if_empty(),
      field<&T::infra_profile_domain>("infraProfileDomain"),  // optional
      field<&T::params>("params").defaulted().skip_if_empty().documented(
          "Caller-supplied parameters forwarded to the running data product as\n"
          "the `KVT_PARAMS` env var. Stored as a JSON-encoded string (the same\n"
          "shape ultimately written to the pod env) so that nothing on the other\n"
          "side of the Python boundary has to carry a free-form JSON value or a\n"
          "typed map of such values: every consumer sees plain text and parses it\n"
          "only where it needs the entries.\n"
          "\n"
          "Set via `kvt launch --parameters` / `--parameters-file`; never\n"
          "written into the on-disk `deployment-spec.yaml` by the CLI.\n"
          "Producers must guarantee this is a JSON object at the top level when\n"
          "non-empty (the CLI enforces it via `parse_parameters`); consumers\n"
          "should treat any other shape as a bug."),
      field<&T::versioned>("versioned").documented(
          "Opt into coexisting versioned deployment. When `Some(true)`,\n"
          "deploying a new `manifest.version` of this data product runs it\n"
          "side-by-side with existing versions instead of replacing them; the\n"
          "version is appended to the deployed `full_name` (and therefore to the\n"
          "route, base URL, and all identity-keyed resources). Absent / `Some(false)`\n"
          "preserves the historical overwrite-on-redeploy behavior. The CLI\n"
          "`--versioned` flag overrides this field at launch time."),                     // optional; false is written
  };
};

}  // namespace kvt::records
