#pragma once
// Reading one file of a project directory whole, for the readers of manifest.yaml, models.yaml and
// deployment-spec.yaml, which each report a file they cannot open by its joined path.
#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "yaml_schemas/common/schema_error.hpp"

namespace kvt::yaml_schemas {

struct FileReadError {
  bool opened = false;  // false: the file could not be opened
  int errnum = 0;       // the operating system's error number
  // The operating system's text for `errnum` ("No such file or directory (os error 2)").
  [[nodiscard]] std::string text() const;
};

// `project_dir` joined with `file_name`.
std::string project_file_path(std::string_view project_dir, std::string_view file_name);

// The whole content of the file at `path`, which is closed before the call returns. A path holding
// a NUL byte names no file (the system would open only the part before it).
std::expected<std::string, FileReadError> read_whole_file(const std::string& path);

// The rest of an open file, read to its end (the file stays open); a failure has `opened` set.
std::expected<std::string, FileReadError> read_whole_file(int fd);

// A document file's content (or why it could not be read) handed to `read` (text ->
// yaml::Result<T>): OpenFile with `path` when the file could not be opened (the system's reason is
// not kept), ParseYaml with the path and the error for anything wrong after that.
template <class Read>
auto document_from_file_text(std::string path, const std::expected<std::string, FileReadError>& text, Read&& read)
    -> std::expected<typename decltype(read(std::string_view()))::value_type, YamlSchemaError> {
  if (!text) {
    if (!text.error().opened) return std::unexpected(YamlSchemaError{YamlSchemaError::OpenFile{std::move(path)}});
    return std::unexpected(
        YamlSchemaError{YamlSchemaError::ParseYaml{std::move(path), yaml::Error::io(text.error().text())}});
  }
  auto value = std::forward<Read>(read)(std::string_view(*text));
  if (!value) return std::unexpected(YamlSchemaError{YamlSchemaError::ParseYaml{std::move(path), std::move(value.error())}});
  return std::move(*value);
}

// A document file of a project read whole and handed to `read`, as document_from_file_text says.
template <class Read>
auto read_project_document(std::string_view project_dir, std::string_view file_name, Read&& read) {
  std::string path = project_file_path(project_dir, file_name);
  auto text = read_whole_file(path);
  return document_from_file_text(std::move(path), text, std::forward<Read>(read));
}

}  // namespace kvt::yaml_schemas
