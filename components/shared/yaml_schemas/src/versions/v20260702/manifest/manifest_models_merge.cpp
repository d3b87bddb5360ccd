// A manifest without models completed from the separate models file.
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

#include <cerrno>

#include "decode/utf8.hpp"
#include "records/io.hpp"
#include "result/try.hpp"
#include "yaml_schemas/common/project_file.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::yaml_schemas::versions::v20260702::manifest {

namespace {

bool declares_models(const Manifest& m) { return m.models && !m.models->models.empty(); }

// No file by that name: not there, or a name holding a NUL byte, which names no file.
bool names_no_file(const FileReadError& e) {
  return (e.kind == FileReadError::Kind::open && e.errnum == ENOENT) || e.kind == FileReadError::Kind::nul_in_name;
}

}  // namespace

yaml::Result<Manifest> fill_manifest_models(Manifest manifest, std::string_view models_text) {
  // The manifest's own declaration wins; the file is then not even parsed.
  if (declares_models(manifest)) return manifest;
  KVT_TRY_ASSIGN(models, records::read_yaml<Models>(models_text, yaml::ReadOptions::models_file()));
  manifest.models = std::move(models);
  return manifest;
}

std::expected<Manifest, YamlSchemaError> merge_models_file(Manifest manifest, std::string_view project_dir) {
  std::string path = project_file_path(project_dir, kModelsFileName);
  auto text = files::read_whole_file(path);
  return merge_models_text(std::move(manifest), std::move(path), text);
}

std::expected<Manifest, YamlSchemaError> merge_models_text(Manifest manifest, std::string path,
                                                           const std::expected<std::string, FileReadError>& text) {
  if (!text) {
    if (names_no_file(text.error()) && declares_models(manifest)) return manifest;
    return std::unexpected(YamlSchemaError{YamlSchemaError::OpenFile{std::move(path)}});
  }
  // A text that is not UTF-8 cannot be read as text at all: the same failure as a missing file.
  if (!decode::is_utf8(*text)) return std::unexpected(YamlSchemaError{YamlSchemaError::OpenFile{std::move(path)}});
  auto merged = fill_manifest_models(std::move(manifest), *text);
  if (!merged) return std::unexpected(YamlSchemaError{YamlSchemaError::ParseYaml{std::move(path), std::move(merged.error())}});
  return std::move(*merged);
}

}  // namespace kvt::yaml_schemas::versions::v20260702::manifest
