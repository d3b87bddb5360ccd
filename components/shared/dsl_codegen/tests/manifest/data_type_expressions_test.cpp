/*
 * Checks how manifest data types and config values become Python expressions, and which names the
 * generated module must import for them. The expression and the import list come from two separate
 * functions that walk the same type, so each case runs both and compares them side by side. Model
 * names are turned into variable names by a third function, tested at the end.
 */
#include <gtest/gtest.h>

#include "dsl_codegen/manifest/data_type_expressions.hpp"

namespace {

namespace ys = kvt::yaml_schemas;
namespace json = kvt::json;
using namespace kvt::dsl_codegen;
using ys::ComplexType;
using ys::DataType;
using ys::PrimitiveType;

// Prints the expression as the value of x and drops the leading "x = ".
std::string printed(const kvt::dsl_codegen::ast::Expr& e) {
  std::string s = ast::print_statement(ast::assign_stmt("x", e));
  return s.substr(4);
}

// Leaves the name unset by default, which makes the printed Field omit its name argument.
ys::Field field(DataType type, std::optional<std::string> name = std::nullopt) {
  ys::Field f;
  f.data_type = std::move(type);
  f.name = std::move(name);
  return f;
}

struct Case {
  const char* what;
  DataType type;
  const char* expression;
  std::vector<std::string> imports;
  // Field is reported through this flag and does not appear among the imported names.
  bool uses_field;
};

TEST(DataTypeExpression, CallsImportsAndFieldUse) {
  Case cases[] = {
      {"int is int64", PrimitiveType::Int, "int64()", {"int64"}, false},
      {"bool is boolean", PrimitiveType::Bool, "boolean()", {"boolean"}, false},
      {"large_utf8 is string", PrimitiveType::LargeUtf8, "string()", {"string"}, false},
      {"timestamp with zone",
       ComplexType{ComplexType::Timestamp{"UTC", ys::DurationUnit::Milliseconds}},
       R"(timestamp(DurationUnit.Milliseconds, "UTC"))", {"timestamp"}, false},
      {"timestamp without zone", ComplexType{ComplexType::Timestamp{std::nullopt, ys::DurationUnit::Seconds}},
       "timestamp(DurationUnit.Seconds)", {"timestamp"}, false},
      {"duration", ComplexType{ComplexType::Duration{ys::DurationUnit::Seconds}}, R"(duration("s"))", {"duration"},
       false},
      {"list of a named field", ComplexType{ComplexType::List{field(PrimitiveType::Int, "item")}},
       R"(list(Field(name="item", data_type=int64())))", {"list", "int64"}, true},
      {"list of an unnamed field", ComplexType{ComplexType::List{field(PrimitiveType::Date)}},
       "list(Field(data_type=date()))", {"list", "date"}, true},
      {"dictionary of string to list of date",
       ComplexType{ComplexType::Dictionary{DataType(PrimitiveType::String),
                                           DataType(ComplexType{ComplexType::List{field(PrimitiveType::Date)}})}},
       "dictionary(string(), list(Field(data_type=date())))", {"dictionary", "string", "list", "date"}, true},
      {"decimal", ComplexType{ComplexType::Decimal128{38, 9}}, "decimal(38, 9)", {"decimal"}, false},
      {"dimensions above the signed range stay unsigned",
       ComplexType{ComplexType::VectorEmbeddings{18446744073709551615ULL}},
       "vector_embeddings(18446744073709551615)", {"vector_embeddings"}, false},
      {"struct names repeat once",
       ComplexType{ComplexType::Struct{{field(PrimitiveType::Utf8, "a"), field(PrimitiveType::String, "b")}}},
       R"(struct([Field(name="a", data_type=string()), Field(name="b", data_type=string())]))",
       {"struct", "string"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(printed(data_type_expression(c.type)), c.expression);
    // A new state for each case, since names collected for one type would otherwise show up in the
    // next.
    GenerationState state;
    collect_data_type_names(c.type, state);
    EXPECT_EQ(state.data_type_imports.names(), c.imports);
    EXPECT_EQ(state.uses_field, c.uses_field);
  }
}

TEST(ConfigValueLiteral, EveryKind) {
  json::Object inner;
  inner.insert_or_assign("b", json::Value(std::int64_t{-5}));
  json::Object map;
  // The largest unsigned value is above the signed range and is written as a float here, while a
  // vector dimension of the same size keeps its exact digits.
  map.insert_or_assign("z", json::Value(std::uint64_t{18446744073709551615ULL}));
  map.insert_or_assign("a", json::Value(inner));
  json::Array list;
  for (json::Value v : {json::Value(), json::Value(true), json::Value(1.5), json::Value("t")}) list.push_back(std::move(v));
  map.insert_or_assign("l", json::Value(std::move(list)));
  // Keys stay in the order they were inserted, z before a, and are not sorted.
  EXPECT_EQ(printed(config_map_literal(map)),
            R"({"z": 1.8446744073709552e+19, "a": {"b": -5}, "l": [None, True, 1.5, "t"]})");
}

// The é in the last name takes two bytes in UTF-8 but gives one underscore; the second belongs to
// the _model suffix. A leading digit gets an underscore in front.
TEST(ModelVariableName, AsciiLettersAndDigitsKept) {
  EXPECT_EQ(model_variable_name("sales-eu"), "sales_eu_model");
  EXPECT_EQ(model_variable_name("2024_sales"), "_2024_sales_model");
  EXPECT_EQ(model_variable_name(""), "_model");
  EXPECT_EQ(model_variable_name("caf\u00e9"), "caf__model");
}

}  // namespace
