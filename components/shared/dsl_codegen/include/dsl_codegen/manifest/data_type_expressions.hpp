#pragma once
#include <string_view>
#include <vector>

// Schema data types, fields and configuration values as DSL expressions.
#include "dsl_codegen/ast/syntax.hpp"
#include "dsl_codegen/manifest/generation_state.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/data_types/data_type.hpp"
#include "yaml_schemas/models/field.hpp"

namespace kvt::dsl_codegen {

// The DSL call that builds the data type (`int64()`, `list(Field(...))`, `timestamp(...)`).
ast::Expr data_type_expression(const yaml_schemas::DataType& type);
// `Field(name=..., data_type=...)`, the name only when the field has one.
ast::Expr field_expression(const yaml_schemas::Field& field);
// Adds the names the data type needs from the data-types module, in pre-order, and notes whether
// it needs `Field`.
void collect_data_type_names(const yaml_schemas::DataType& type, GenerationState& state);
// A free-form configuration value as a Python literal. The literal views the value, which must
// outlive it.
ast::Expr config_value_literal(const json::Value& value);
// A configuration map as a dict literal, entries in map order; it views the map.
ast::Expr config_map_literal(const json::Object& map);
// A member of a dict literal made of chosen members of a map; the value is viewed.
struct ConfigMember {
  std::string_view key;
  const json::Value* value;
};
// The members as a dict literal, in their order; their keys and values are viewed.
ast::Expr config_members_literal(std::vector<ConfigMember> members);

}  // namespace kvt::dsl_codegen
