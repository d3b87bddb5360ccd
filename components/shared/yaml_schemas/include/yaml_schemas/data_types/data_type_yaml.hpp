#pragma once
// Data types in YAML: reading a `data-type` node (a primitive name, or a one-entry mapping
// {variant key: body}) and writing one back. One reader serves every reading setting (manifest,
// path-tracking, models file): the cursor's read state decides how failures are decorated.
#include <string>

#include "yaml/cursor.hpp"
#include "yaml/emitter.hpp"
#include "yaml_schemas/data_types/data_type.hpp"

namespace kvt::yaml_schemas {

// Reads the data-type node at the cursor. Nested fields are read by read_field_yaml and
// read_field_list_yaml, whose "data-type" comes back here.
yaml::Result<DataType> read_data_type_yaml(yaml::Cursor& cursor);

// Writes the data type as one node where the emitter expects a value (after a "data-type" key,
// or as a sequence element); the emitter's error on failure.
yaml::Status data_type_to_yaml(const DataType& type, yaml::Emitter& emitter);

// The data type as one YAML document (the form written under a "data-type" key).
yaml::Result<std::string> data_type_to_yaml_text(const DataType& type);

}  // namespace kvt::yaml_schemas
