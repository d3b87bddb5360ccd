/*
 * Joins a directory and a file name; an absolute file name replaces the directory.
 */
#include "yaml_schemas/common/project_file.hpp"

#include <filesystem>

namespace kvt::yaml_schemas {

std::string project_file_path(std::string_view project_dir, std::string_view file_name) {
  return (std::filesystem::path(project_dir) / file_name).native();
}

}  // namespace kvt::yaml_schemas
