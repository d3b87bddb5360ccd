/*
 * Builds the JSON form of a data type by running the shared writer into a JsonSink.
 */
#include "yaml_schemas/data_type_json.hpp"

#include "yaml_schemas/data_type_writing.hpp"
#include "yaml_schemas/json_sink.hpp"

namespace kvt::yaml_schemas {

json::Value data_type_to_json(const DataType& type) {
  JsonSink sink;
  writing::write_data_type(sink, type);
  return std::move(sink).finish();
}

}  // namespace kvt::yaml_schemas
