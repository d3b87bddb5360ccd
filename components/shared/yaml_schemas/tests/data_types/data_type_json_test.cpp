// The JSON form of data types: names, one-member objects, body members in written order.
#include <gtest/gtest.h>

#include "json/writer.hpp"
#include "yaml_schemas/data_types/data_type_json.hpp"

using namespace kvt::yaml_schemas;

namespace {

std::string json_text(const DataType& type) { return kvt::json::to_string(data_type_to_json(type)); }

Field field_named(DataType type, std::string name) {
  Field f;
  f.data_type = std::move(type);
  f.name = std::move(name);
  return f;
}

TEST(DataTypeJson, WrittenForm) {
  EXPECT_EQ(json_text(PrimitiveType::Binary), R"("binary")");
  EXPECT_EQ(json_text(PrimitiveType::StringView), R"("string_view")");
  // A length turns the plain name "binary" into a one-member object. The largest 64-bit value has
  // to come out digit for digit, which a detour through a double would not allow.
  EXPECT_EQ(json_text(ComplexType(ComplexType::FixedBinary{18446744073709551615ull})),
            R"({"binary":{"length":18446744073709551615}})");
  // An absent timezone is written as null and an empty one, in the next check, as "", so the two
  // stay distinct.
  EXPECT_EQ(json_text(ComplexType(ComplexType::Timestamp{std::nullopt, DurationUnit::Microseconds})),
            R"({"timestamp":{"unit":"us","timezone":null}})");
  EXPECT_EQ(json_text(ComplexType(ComplexType::Timestamp{std::string(""), DurationUnit::Seconds})),
            R"({"timestamp":{"unit":"s","timezone":""}})");
  // The scale is written as unsigned: 255 stays 255 and does not turn into -1.
  EXPECT_EQ(json_text(ComplexType(ComplexType::Decimal128{10, 255})), R"({"decimal128":{"precision":10,"scale":255}})");
  EXPECT_EQ(json_text(ComplexType(ComplexType::Struct{})), R"({"struct":{"fields":[]}})");
  // The fields set only a type and a name, and just those two members appear; nothing is written
  // for what was left unset.
  EXPECT_EQ(json_text(ComplexType(ComplexType::Map{field_named(PrimitiveType::Utf8, "k"), field_named(PrimitiveType::Int, "v")})),
            R"({"map":{"key-type":{"data-type":"utf8","name":"k"},"value-type":{"data-type":"int","name":"v"}}})");
  EXPECT_EQ(json_text(ComplexType(ComplexType::Dictionary{
                DataType(PrimitiveType::Utf8), DataType(ComplexType(ComplexType::Dictionary{DataType(PrimitiveType::Int), DataType(PrimitiveType::Date)}))})),
            R"({"dictionary":{"key-type":"utf8","value-type":{"dictionary":{"key-type":"int","value-type":"date"}}}})");
}

}  // namespace
