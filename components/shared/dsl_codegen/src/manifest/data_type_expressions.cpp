/*
 * Turns schema data types into DSL call expressions and wraps free-form JSON values as literals
 * that are walked on demand. data_type_expression and field_expression call each other to descend
 * into nested types, and collect_data_type_names makes a matching descent to record what the
 * module must import; both take their names from dsl_name, so calls and imports agree. The config
 * literals hold no expression tree: when walked, they push tokens into a sink and stop at its
 * first refusal. They refer to the caller's JSON values, which must stay alive and in place until
 * the last walk.
 */
#include "dsl_codegen/manifest/data_type_expressions.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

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

// Indexed by the numeric value of ys::DurationUnit, so the order must follow that enum. The
// timestamp branch alone uses these attribute names; the other time types pass the unit as a
// string from unit_text.
constexpr std::array<std::string_view, 4> kUnitAttributes = {"Milliseconds", "Microseconds", "Nanoseconds",
                                                             "Seconds"};

std::string_view unit_text(ys::DurationUnit unit) { return ys::kDurationUnitNames[static_cast<std::size_t>(unit)]; }

Expr named_call(std::string_view name, std::vector<Expr> args = {}) {
  return ast::call_expr(ast::name_expr(std::string(name)), std::move(args));
}

// The table index comes from the enum value for a primitive and from the variant's ordinal for a
// complex type, so ordinal 9 gives "struct" and 11 gives "map". A new type, or a change of order
// in either schema enum, needs the same change in the tables above, or every later type gets its
// neighbour's name. A type that is not primitive is taken to be complex, without a further check.
std::string_view dsl_name(const ys::DataType& type) {
  if (const auto* p = type.primitive()) return kPrimitiveNames[static_cast<std::size_t>(*p)];
  return kComplexNames[type.complex()->ordinal()];
}

}  // namespace

// A field without a name leaves the keyword out, so an unnamed int64 field becomes
// Field(data_type=int64()). Each caller's collecting branch has to set uses_field, since the name
// Field must then be imported.
Expr field_expression(const ys::Field& field) {
  ast::Keywords keywords;
  if (field.name) keywords.emplace_back("name", ast::string_literal_expr(*field.name));
  keywords.emplace_back("data_type", data_type_expression(field.data_type));
  return ast::call_expr(ast::name_expr("Field"), {}, std::move(keywords));
}

// A primitive is a call without arguments; a complex type takes its parameters from the variant's
// members, with nested types built by recursion. A list of unnamed int32 values becomes
// list(Field(data_type=int32())).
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
          // The unit is written as an attribute of DurationUnit, which is why import_statements
          // adds that name whenever "timestamp" was collected. The timezone, when present, follows
          // as a second positional argument.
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
          // Unlike a map, a dictionary holds bare data types and not fields, so no Field wrapper
          // is written here and the collector leaves uses_field alone for it.
          return named_call(name, ast::exprs(data_type_expression(*v.key_type), data_type_expression(*v.value_type)));
        } else {
          // A variant added to ComplexType without a branch of its own stops the build here
          // instead of being written as a vector.
          static_assert(std::is_same_v<V, C::VectorEmbeddings>);
          return named_call(name, ast::exprs(ast::uint_literal_expr(v.dimensions)));
        }
      },
      type.complex()->value);
}

// Records the type's own name before looking inside it, so variants without nested types need no
// branch below. The branches that do descend have to match those of data_type_expression: a nested
// type missed here would be called in the module but never imported.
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

// Declared ahead because objects and values recurse into each other through walk_members.
void walk_value(const json::Value& value, ast::LiteralSink& sink, bool& going);

// The members of a map as a dict literal, in map order (a repeated key is written again).
template <class Members, class KeyOf, class ValueOf>
bool walk_members(const Members& members, ast::LiteralSink& sink, KeyOf key_of, ValueOf value_of) {
  if (!sink.open_dict()) return false;
  bool going = true;
  bool first = true;
  for (const auto& member : members) {
    // The comma goes before each member but the first, so an empty map gives just the opening and
    // closing tokens and no trailing comma is written.
    if (!first && !sink.comma()) return false;
    first = false;
    if (!sink.string(key_of(member)) || !sink.colon()) return false;
    // walk_value reports through the flag and not through a result, so it has to be tested before
    // the next token is sent.
    walk_value(value_of(member), sink, going);
    if (!going) return false;
  }
  return sink.close_dict();
}

bool walk_object(const json::Object& map, ast::LiteralSink& sink) {
  return walk_members(
      map, sink, [](const json::Member& m) { return std::string_view(m.key); },
      [](const json::Member& m) -> const json::Value& { return m.value; });
}

// The value's tokens; `going` turns false once the sink stops the walk. Nesting is bounded by the
// readers of the documents these values come from.
void walk_value(const json::Value& value, ast::LiteralSink& sink, bool& going) {
  switch (value.kind()) {
    case json::Value::Kind::Null: going = sink.none(); return;
    case json::Value::Kind::Bool: going = sink.boolean(*value.as_bool()); return;
    case json::Value::Kind::U64: {
      // Above the signed range an integer becomes the nearest float, as the DSL reads it.
      std::uint64_t v = *value.as_u64();
      // INT64_MAX itself is still written as an integer; one more, 9223372036854775808, goes out
      // as a float. The largest unsigned value, 18446744073709551615, becomes
      // 1.8446744073709552e19.
      if (v > static_cast<std::uint64_t>(INT64_MAX)) {
        going = sink.floating(static_cast<double>(v));
        return;
      }
      // 24 characters hold any 64-bit integer: the longest unsigned value has 20 digits, and the
      // lowest signed one has 19 and a minus sign. The conversion therefore cannot run out of
      // room, and ec is not consulted. No terminating zero is written, so the length comes from
      // the end pointer.
      char digits[24];
      auto [end, ec] = std::to_chars(std::begin(digits), std::end(digits), v);
      going = sink.integer(std::string_view(digits, static_cast<std::size_t>(end - digits)));
      return;
    }
    case json::Value::Kind::I64: {
      char digits[24];
      auto [end, ec] = std::to_chars(std::begin(digits), std::end(digits), *value.as_i64());
      going = sink.integer(std::string_view(digits, static_cast<std::size_t>(end - digits)));
      return;
    }
    case json::Value::Kind::F64: going = sink.floating(*value.as_f64()); return;
    case json::Value::Kind::String: going = sink.string(*value.as_string()); return;
    case json::Value::Kind::Array: {
      if (!sink.open_list()) {
        going = false;
        return;
      }
      bool first = true;
      for (const json::Value& item : *value.as_array()) {
        if (!first && !sink.comma()) {
          going = false;
          return;
        }
        first = false;
        walk_value(item, sink, going);
        if (!going) return;
      }
      going = sink.close_list();
      return;
    }
    case json::Value::Kind::Object: going = walk_object(*value.as_object(), sink); return;
  }
  // Reached only by a kind outside the enumerators, which is written as None so that the sink
  // still receives a value after a colon or comma.
  going = sink.none();
}

// A free-form value of the manifest, or one of its maps, as a literal: the manifest is held while
// the module is built, so the literal views it rather than copying it into one node per value.
class ValueLiteral final : public ast::LiteralSource {
 public:
  explicit ValueLiteral(const json::Value& value) : value_(value) {}
  bool walk(ast::LiteralSink& sink) const override {
    bool going = true;
    walk_value(value_, sink, going);
    return going;
  }

 private:
  // A reference, not a copy: the literal must be walked before the value is cleared or destroyed,
  // which is why the free-form values are released only after the spec has been laid out.
  const json::Value& value_;
};

// The same view for a bare json::Object, which has no json::Value around it to pass to
// ValueLiteral.
class MapLiteral final : public ast::LiteralSource {
 public:
  explicit MapLiteral(const json::Object& map) : map_(map) {}
  bool walk(ast::LiteralSink& sink) const override { return walk_object(map_, sink); }

 private:
  const json::Object& map_;
};

// Owns the list of members, so a caller may assemble a selection of keys in a temporary vector.
// The values are still reached through pointers, none of which may be null, and must outlive the
// literal.
class MembersLiteral final : public ast::LiteralSource {
 public:
  explicit MembersLiteral(std::vector<ConfigMember> members) : members_(std::move(members)) {}
  bool walk(ast::LiteralSink& sink) const override {
    return walk_members(
        members_, sink, [](const ConfigMember& m) { return m.key; },
        [](const ConfigMember& m) -> const json::Value& { return *m.value; });
  }

 private:
  std::vector<ConfigMember> members_;
};

}  // namespace

Expr config_value_literal(const json::Value& value) { return ast::literal_expr(std::make_shared<ValueLiteral>(value)); }

Expr config_map_literal(const json::Object& map) { return ast::literal_expr(std::make_shared<MapLiteral>(map)); }

Expr config_members_literal(std::vector<ConfigMember> members) {
  return ast::literal_expr(std::make_shared<MembersLiteral>(std::move(members)));
}

}  // namespace kvt::dsl_codegen
