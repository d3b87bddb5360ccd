/*
 * Writes a data type as YAML through its record schema, either into a caller's emitter or, with a
 * fresh one, as finished text; a failed write returns the emitter's error.
 */
#include "yaml_schemas/data_types/data_type_yaml.hpp"

#include "result/try.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::yaml_schemas {

yaml::Status data_type_to_yaml(const DataType& type, yaml::Emitter& emitter) {
  if (!records::Schema<DataType>::write(emitter, type)) return yaml::fail(emitter.error());
  return {};
}

yaml::Result<std::string> data_type_to_yaml_text(const DataType& type) {
  yaml::Emitter emitter;
  KVT_TRY(data_type_to_yaml(type, emitter));
  return emitter.finish();
}

}  // namespace kvt::yaml_schemas
