#pragma once
// A data type as a JSON value (the form Manifest.to_dict and Manifest.to_yaml are made from): a
// primitive type is its name, a complex type a one-member object {variant key: body}.
#include "json/value.hpp"
#include "yaml_schemas/data_types/data_type.hpp"

namespace kvt::yaml_schemas {

json::Value data_type_to_json(const DataType& type);

}  // namespace kvt::yaml_schemas
