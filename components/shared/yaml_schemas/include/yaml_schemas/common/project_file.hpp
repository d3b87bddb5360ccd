#pragma once
// Reading one file of a project directory whole, for the readers of manifest.yaml, models.yaml and
// deployment-spec.yaml, which each report a file they cannot open by its joined path.
#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "files/whole_file.hpp"
#include "yaml_schemas/common/schema_error.hpp"

namespace kvt::yaml_schemas {

// Why a document file could not be read: not opened at all (a missing file, a refused name, a
// FIFO or device, which is never read), or failed while it was read.
using FileReadError = files::ReadFailure;

// `project_dir` joined with `file_name`.
std::string project_file_path(std::string_view project_dir, std::string_view file_name);

// A document file's content (or why it could not be read) handed to `read` (text ->
// yaml::Result<T>): OpenFile with `path` when the file could not be opened or is no regular file
// (the system's reason is not kept), ParseYaml with the path and the error for anything wrong after
// that.
template <class Read>
auto document_from_file_text(std::string path, const std::expected<std::string, FileReadError>& text, Read&& read)
    -> std::expected<typename decltype(read(std::string_view()))::value_type, YamlSchemaError> {
  if (!text) {
    if (text.error().kind != FileReadError::Kind::read) {
      return std::unexpected(YamlSchemaError{YamlSchemaError::OpenFile{std::move(path)}});
    }
    return std::unexpected(
        YamlSchemaError{YamlSchemaError::ParseYaml{std::move(path), yaml::Error::io(files::failure_text(text.error()))}});
  }
  auto value = std::forward<Read>(read)(std::string_view(*text));
  if (!value) return std::unexpected(YamlSchemaError{YamlSchemaError::ParseYaml{std::move(path), std::move(value.error())}});
  return std::move(*value);
}

// A document file of a project read whole and handed to `read`, as document_from_file_text says.
template <class Read>
auto read_project_document(std::string_view project_dir, std::string_view file_name, Read&& read) {
  std::string path = project_file_path(project_dir, file_name);
  auto text = files::read_whole_file(path);
  return document_from_file_text(std::move(path), text, std::forward<Read>(read));
}

}  // namespace kvt::yaml_schemas
