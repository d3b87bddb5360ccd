#include "data_product/launch/intake.hpp"

#include "data_product/data_plane/addressing.hpp"
#include "data_product/launch/project_directory.hpp"
#include "data_product/console.hpp"
#include "result/try.hpp"
#include "yaml_schemas/common/project_file.hpp"

namespace kvt::kvt_py::launch {

namespace {

namespace manifest_ns = yaml_schemas::versions::v20260702::manifest;
namespace spec_ns = yaml_schemas::versions::v20260702::deployment_spec;
using yaml_schemas::FileReadError;
using yaml_schemas::YamlSchemaError;

using Text = std::shared_ptr<const std::string>;

// A document file that is a link whose target lies outside the project.
struct OutsideLink {
  std::string path;
};
// Why a document could not be taken in.
using DocumentError = std::variant<YamlSchemaError, OutsideLink>;

// A document file's path as the launch shows it, and its content or why it could not be read.
struct Document {
  std::string path;
  std::expected<std::string, FileReadError> text;
};

// Reads `name` whole. A link that leaves the project is never followed: these files are sent to
// the platform, so one pointing at the user's tokens would hand them over.
std::expected<Document, DocumentError> read_document(const ProjectDirectory& project, std::string_view name) {
  Document doc{yaml_schemas::project_file_path(project.dir(), name), std::string()};
  auto file = project.open(doc.path);
  if (file) {
    doc.text = files::read_to_end(file->get());
  } else if (const auto* refused = std::get_if<FileReadError>(&file.error())) {
    doc.text = std::unexpected(*refused);
  } else {
    return std::unexpected(OutsideLink{std::move(doc.path)});
  }
  return doc;
}

Text shared_text(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

struct CheckedManifest {
  manifest_ns::Manifest manifest;
  Text text;
  Text models_text;
};

std::expected<CheckedManifest, DocumentError> read_checked_manifest(const ProjectDirectory& project) {
  auto doc = read_document(project, manifest_ns::kManifestFileName);
  if (!doc) return std::unexpected(std::move(doc.error()));
  auto manifest = yaml_schemas::document_from_file_text(doc->path, doc->text, &manifest_ns::read_manifest_document);
  if (!manifest) return std::unexpected(std::move(manifest.error()));

  auto models = read_document(project, manifest_ns::kModelsFileName);
  if (!models) return std::unexpected(std::move(models.error()));
  auto merged = manifest_ns::merge_models_text(std::move(*manifest), models->path, models->text);
  if (!merged) return std::unexpected(std::move(merged.error()));
  if (auto checked = merged->validate(); !checked) {
    return std::unexpected(YamlSchemaError{YamlSchemaError::Field{std::move(checked.error())}});
  }
  // A missing models.yaml (allowed when the manifest declares its models) is not sent.
  Text models_text = models->text ? shared_text(std::move(*models->text)) : nullptr;
  return CheckedManifest{std::move(*merged), shared_text(std::move(*doc->text)), std::move(models_text)};
}

std::expected<std::pair<spec_ns::DeploymentSpec, Text>, DocumentError> read_spec(const ProjectDirectory& project) {
  auto doc = read_document(project, spec_ns::kDeploymentSpecFileName);
  if (!doc) return std::unexpected(std::move(doc.error()));
  auto spec = yaml_schemas::document_from_file_text(doc->path, doc->text, &spec_ns::read_deployment_spec_text);
  if (!spec) return std::unexpected(std::move(spec.error()));
  return std::pair{std::move(*spec), shared_text(std::move(*doc->text))};
}

// Shows the failure, then ends the launch with it.
py::PythonError inspected(std::string_view what, const DocumentError& error) {
  const auto* outside = std::get_if<OutsideLink>(&error);
  std::string text = outside != nullptr ? "not following symbolic link " + outside_link_text(outside->path)
                                        : std::get<YamlSchemaError>(error).text();
  if (auto shown = write_stdout("inspecting error from " + std::string(what) + ": " + text + "\n"); !shown) {
    return std::move(shown.error());
  }
  return py::Failure::exception(std::move(text));
}

}  // namespace

py::Result<LaunchProject> take_in_project(const std::string& project_dir) {
  KVT_TRY(write_stdout("\n\U0001F4E6 Deploying data product...\n\n\n"));
  ProjectDirectory project(project_dir);
  auto manifest = read_checked_manifest(project);
  if (!manifest) return py::fail(inspected("manifest", manifest.error()));
  auto spec = read_spec(project);
  if (!spec) return py::fail(inspected("deployment spec", spec.error()));

  std::optional<std::string> environment;
  if (!spec->first.environment.empty()) environment = spec->first.environment;
  KVT_TRY_ASSIGN(full_name, data_plane::data_product_full_name_from_parts(manifest->manifest.name, environment));

  return LaunchProject{std::move(manifest->manifest), std::move(spec->first),    std::move(full_name),
                       std::move(manifest->text),     std::move(spec->second),   std::move(manifest->models_text)};
}

}  // namespace kvt::kvt_py::launch
