#pragma once
// `manifest.yaml`, the main description of a data product, as one record: its identity, what it
// consumes and produces, where its code runs, its metadata and access policies, and three
// provisioning settings. The readers here turn the document into a Manifest; the launch of a data
// product reads the file, merges a separate models file and runs the whole-manifest check, and
// the DSL generator reads manifest text with the path-tracking reader.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"
#include "yaml/error.hpp"
#include "yaml_schemas/common/project_file.hpp"
#include "yaml_schemas/common/schema_error.hpp"
#include "yaml_schemas/executors/executor.hpp"
#include "yaml_schemas/executors/named_executor.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"
#include "yaml_schemas/functions/user_function.hpp"
#include "yaml_schemas/governance/documentation.hpp"
#include "yaml_schemas/governance/metadata.hpp"
#include "yaml_schemas/governance/policies.hpp"
#include "yaml_schemas/inputs/inputs.hpp"
#include "yaml_schemas/manifest_version.hpp"
#include "yaml_schemas/models/model.hpp"
#include "yaml_schemas/outputs/output.hpp"
#include "yaml_schemas/relationships/relationship_types.hpp"

namespace kvt::yaml_schemas::versions::v20260702::manifest {

// The fields in declaration order, which is also the order of the written keys and of the Python
// properties. The four lists other than `documentation` are never absent (empty when not given);
// `documentation` tells absent from empty.
struct Manifest {
  std::optional<AccessInstructions> access_instructions;
  std::optional<std::string> description;
  std::string domain;
  std::optional<Executor> executor;
  std::vector<NamedExecutor> executors;
  std::optional<OrchestrationConfig> orchestration;
  std::optional<ManifestInputs> inputs;
  std::optional<DataProductMetadata> metadata;
  std::optional<std::vector<Documentation>> documentation;
  std::optional<Models> models;
  std::string name;
  std::optional<ManifestOutput> output;
  std::vector<Policy> policies;
  std::optional<RpcOutput> rpc_output;
  std::vector<DataProductRelationshipType> relates_to;
  std::vector<UserFunction> user_functions;
  bool defer_provisioning = false;
  bool always_reprovision_on_boot = false;
  std::optional<std::uint64_t> provision_timeout_secs;
  ManifestVersion version;

  // The consistency rules no single key's reader can see (executors against the legacy executor
  // and the orchestration block, ownership of output models, RPC function names and models); the
  // first rule broken, or success. Reads the manifest only.
  [[nodiscard]] std::expected<void, FieldValidationError> validate() const;

  friend bool operator==(const Manifest&, const Manifest&) = default;
};

inline constexpr std::string_view kManifestFileName = "manifest.yaml";
inline constexpr std::string_view kModelsFileName = "models.yaml";

// The plain reader of a manifest text: the error text is "path: message at line L column C".
yaml::Result<Manifest> read_manifest_document(std::string_view text);

// The same grammar; a failure also carries the key path of the failing value (Error::key_path,
// shown by Error::tracked_text).
yaml::Result<Manifest> read_manifest_document_tracked(std::string_view text);

// `manifest.yaml` in `project_dir`: OpenFile with the joined path when it cannot be opened,
// ParseYaml with the path and the plain reader's error for anything wrong after that.
std::expected<Manifest, YamlSchemaError> read_manifest(std::string_view project_dir);

// Completes a manifest that declares no models (no document, or one without models) with the
// models document read from `models_text`, which replaces its `models` whole; a manifest that
// declares models is returned unchanged and the text is not looked at.
yaml::Result<Manifest> fill_manifest_models(Manifest manifest, std::string_view models_text);

// The launch's models step for `project_dir`: `models.yaml` read whole and merged with
// fill_manifest_models. A missing file is fine when the manifest declares models; otherwise, and
// for a file that cannot be read or is not UTF-8, OpenFile with the file's path. The merge's
// failure is ParseYaml with the path.
std::expected<Manifest, YamlSchemaError> merge_models_file(Manifest manifest, std::string_view project_dir);

// The same step over the models file's content as already read from `path` (or why it could not
// be: a file that could not be opened for "not found" counts as missing).
std::expected<Manifest, YamlSchemaError> merge_models_text(Manifest manifest, std::string path,
                                                           const std::expected<std::string, FileReadError>& text);

// The manifest's one written form, with the file's keys in declaration order; what a reader fills
// in by itself is left out. An approval of the output or of a port that names the opt-out service
// is written as null. It fails only when the value builder does.
result::Outcome<json::Value> manifest_to_json(const Manifest& manifest);

}  // namespace kvt::yaml_schemas::versions::v20260702::manifest
