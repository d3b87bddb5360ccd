#include "dsl_codegen/manifest/data_type_expressions.hpp"

#include "interrupt/check.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace kvt::dsl_codegen {

namespace ys = yaml_schemas;
using ast::Expr;

namespace {

// The DSL's name of each schema primitive, in the order of yaml_schemas::PrimitiveType: several
// spellings of one type share the DSL's single name.
constexpr std::array<std::string_view, 28> kPrimitiveNames = {
    "string", "string",  "boolean", "date",    "number",  "int64",  "float",  "double",
    "vector", "uint8",   "uint16",  "uint32",  "uint64",  "int8",   "int16",  "int32",
    "int64",  "float16", "float32", "float64", "date32",  "date64", "binary", "binary",
    "string", "string",  "binary",  "string",
};

// The DSL's name of each complex variant, in the order of yaml_schemas::ComplexType::Value.
constexpr std::array<std::string_view, 14> kComplexNames = {
    "binary",          "timestamp", "duration", "time32",  "time64", "list",       "large_list",
    "list_view",       "large_list_view", "struct", "decimal", "map", "dictionary", "vector_embeddings",
};

constexpr std::array<std::string_view, 4> kUnitAttributes = {"Milliseconds", "Microseconds", "Nanoseconds",
                                                             "Seconds"};

std::string_view unit_text(ys::DurationUnit unit) { return ys::kDurationUnitNames[static_cast<std::size_t>(unit)]; }

Expr named_call(std::string_view name, std::vector<Expr> args = {}) {
  return ast::call_expr(ast::name_expr(std::string(name)), std::move(args));
}

std::string_view dsl_name(const ys::DataType& type) {
  if (const auto* p = type.primitive()) return kPrimitiveNames[static_cast<std::size_t>(*p)];
  return kComplexNames[type.complex()->ordinal()];
}

}  // namespace

Expr field_expression(const ys::Field& field) {
  ast::Keywords keywords;
  if (field.name) keywords.emplace_back("name", ast::string_literal_expr(*field.name));
  keywords.emplace_back("data_type", data_type_expression(field.data_type));
  return ast::call_expr(ast::name_expr("Field"), {}, std::move(keywords));
}

Expr data_type_expression(const ys::DataType& type) {
  std::string_view name = dsl_name(type);
  if (type.is_primitive()) return named_call(name);
  return std::visit(
      [&](const auto& v) -> Expr {
        using V = std::decay_t<decltype(v)>;
        using C = ys::ComplexType;
        if constexpr (std::is_same_v<V, C::FixedBinary>) {
          return named_call(name, ast::exprs(ast::uint_literal_expr(v.length)));
        } else if constexpr (std::is_same_v<V, C::Timestamp>) {
          std::vector<Expr> args;
          args.push_back(ast::attribute_expr(ast::name_expr("DurationUnit"),
                                             std::string(kUnitAttributes[static_cast<std::size_t>(v.unit)])));
          if (v.timezone) args.push_back(ast::string_literal_expr(*v.timezone));
          return named_call(name, std::move(args));
        } else if constexpr (std::is_same_v<V, C::Duration> || std::is_same_v<V, C::Time32> ||
                             std::is_same_v<V, C::Time64>) {
          return named_call(name, ast::exprs(ast::string_literal_expr(std::string(unit_text(v.unit)))));
        } else if constexpr (std::is_same_v<V, C::List> || std::is_same_v<V, C::LargeList> ||
                             std::is_same_v<V, C::ListView> || std::is_same_v<V, C::LargeListView>) {
          return named_call(name, ast::exprs(field_expression(*v.value_type)));
        } else if constexpr (std::is_same_v<V, C::Struct>) {
          std::vector<Expr> fields;
          fields.reserve(v.fields.size());
          for (const auto& f : v.fields) fields.push_back(field_expression(f));
          return named_call(name, ast::exprs(ast::list_literal_expr(std::move(fields))));
        } else if constexpr (std::is_same_v<V, C::Decimal128>) {
          return named_call(name, ast::exprs(ast::uint_literal_expr(v.precision), ast::uint_literal_expr(v.scale)));
        } else if constexpr (std::is_same_v<V, C::Map>) {
          return named_call(name, ast::exprs(field_expression(*v.key_type), field_expression(*v.value_type)));
        } else if constexpr (std::is_same_v<V, C::Dictionary>) {
          return named_call(name, ast::exprs(data_type_expression(*v.key_type), data_type_expression(*v.value_type)));
        } else {
          static_assert(std::is_same_v<V, C::VectorEmbeddings>);
          return named_call(name, ast::exprs(ast::uint_literal_expr(v.dimensions)));
        }
      },
      type.complex()->value);
}

void collect_data_type_names(const ys::DataType& type, GenerationState& state) {
  state.data_type_imports.push(dsl_name(type));
  const auto* complex = type.complex();
  if (complex == nullptr) return;
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        using C = ys::ComplexType;
        if constexpr (std::is_same_v<V, C::List> || std::is_same_v<V, C::LargeList> ||
                      std::is_same_v<V, C::ListView> || std::is_same_v<V, C::LargeListView>) {
          state.uses_field = true;
          collect_data_type_names(v.value_type->data_type, state);
        } else if constexpr (std::is_same_v<V, C::Struct>) {
          state.uses_field = true;
          for (const auto& f : v.fields) collect_data_type_names(f.data_type, state);
        } else if constexpr (std::is_same_v<V, C::Map>) {
          state.uses_field = true;
          collect_data_type_names(v.key_type->data_type, state);
          collect_data_type_names(v.value_type->data_type, state);
        } else if constexpr (std::is_same_v<V, C::Dictionary>) {
          collect_data_type_names(*v.key_type, state);
          collect_data_type_names(*v.value_type, state);
        }
      },
      complex->value);
}

namespace {

// Items turned into syntax between two questions to the interrupt check.
constexpr std::size_t kItemsPerInterruptCheck = 4096;

}  // namespace

Expr config_value_literal(const json::Value& value) {
  switch (value.kind()) {
    case json::Value::Kind::Null: return ast::none_expr();
    case json::Value::Kind::Bool: return ast::bool_literal_expr(*value.as_bool());
    case json::Value::Kind::U64: {
      // Above the signed range an integer becomes the nearest float, as the DSL reads it.
      std::uint64_t v = *value.as_u64();
      if (v > static_cast<std::uint64_t>(INT64_MAX)) return ast::float_literal_expr(static_cast<double>(v));
      return ast::uint_literal_expr(v);
    }
    case json::Value::Kind::I64: return ast::int_literal_expr(*value.as_i64());
    case json::Value::Kind::F64: return ast::float_literal_expr(*value.as_f64());
    case json::Value::Kind::String: return ast::string_literal_expr(std::string(*value.as_string()));
    case json::Value::Kind::Array: {
      std::vector<Expr> items;
      items.reserve(value.as_array()->size());
      for (const json::Value& item : *value.as_array()) {
        // A configuration of millions of items takes a while to turn into syntax: Ctrl-C ends
        // the list early, and the caller fails the call.
        if (items.size() % kItemsPerInterruptCheck == kItemsPerInterruptCheck - 1 &&
            interrupt::stop_requested(interrupt::installed()))
          break;
        items.push_back(config_value_literal(item));
      }
      return ast::list_literal_expr(std::move(items));
    }
    case json::Value::Kind::Object: return config_map_literal(*value.as_object());
  }
  return ast::none_expr();
}

Expr config_map_literal(const json::Object& map) {
  std::vector<std::pair<std::string, Expr>> items;
  items.reserve(map.size());
  for (const json::Member& m : map) {
    if (items.size() % kItemsPerInterruptCheck == kItemsPerInterruptCheck - 1 &&
        interrupt::stop_requested(interrupt::installed()))
      break;
    items.emplace_back(std::string(m.key), config_value_literal(m.value));
  }
  return ast::dict_literal_expr(std::move(items));
}

}  // namespace kvt::dsl_codegen
