// The manifest readers: the text readers over the declared record, and the file reader of a
// project directory.
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

#include "records/io.hpp"
#include "yaml_schemas/common/project_file.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest_schema.hpp"

namespace kvt::yaml_schemas::versions::v20260702::manifest {

yaml::Result<Manifest> read_manifest_document(std::string_view text) {
  return records::read_yaml<Manifest>(text, yaml::ReadOptions::manifest());
}

yaml::Result<Manifest> read_manifest_document_tracked(std::string_view text) {
  return records::read_yaml<Manifest>(text, yaml::ReadOptions::key_path());
}

std::expected<Manifest, YamlSchemaError> read_manifest(std::string_view project_dir) {
  return read_project_document(project_dir, kManifestFileName, &read_manifest_document);
}

}  // namespace kvt::yaml_schemas::versions::v20260702::manifest
