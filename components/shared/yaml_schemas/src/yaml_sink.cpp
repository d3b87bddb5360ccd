/*
 * Writes a data type by passing this sink to the shared data-type writer.
 */
#include "yaml_schemas/yaml_sink.hpp"

#include "yaml_schemas/data_type_writing.hpp"

namespace kvt::yaml_schemas {

bool YamlSink::data_type(const DataType& t) { return writing::write_data_type(*this, t); }

}  // namespace kvt::yaml_schemas
