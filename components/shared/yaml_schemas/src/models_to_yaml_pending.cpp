#include "yaml_schemas/model_writers.hpp"

namespace kvt::yaml_schemas {

// Stands in until the YAML emitter is built in (models_to_yaml.cpp replaces it).
std::expected<std::string, std::string> models_to_yaml(const Models&) {
  return std::unexpected(std::string("the YAML writer is not available"));
}

}  // namespace kvt::yaml_schemas
