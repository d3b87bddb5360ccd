/*
 * Turns a data type into a JSON value by running its declared record schema against an in-memory
 * builder.
 */
#include "yaml_schemas/data_types/data_type_json.hpp"

#include "json/writer.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::yaml_schemas {

json::Value data_type_to_json(const DataType& type) {
  json::ValueBuilder out;
  (void)records::Schema<DataType>::write(out, type);
  return std::move(out).take();
}

}  // namespace kvt::yaml_schemas
