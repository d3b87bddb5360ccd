#pragma once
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
// A free-form configuration value as a Python literal.
ast::Expr config_value_literal(const json::Value& value);
// A configuration map as a dict literal, entries in map order.
ast::Expr config_map_literal(const json::Object& map);

}  // namespace kvt::dsl_codegen
