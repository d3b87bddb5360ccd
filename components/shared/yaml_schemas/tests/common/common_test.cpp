/*
 * Pins the exact texts and values that the common schema types produce when read from YAML,
 * written back or shown as errors. Tables of cases cover the error messages and the nonzero limit;
 * the opaque configuration and the service references are read from small documents, inspected and
 * written again. Messages are compared in full, so a change of wording in the types or in the YAML
 * reader shows up here. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "records/io.hpp"
#include "yaml_schemas/common/limit.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/common/schema_error.hpp"
#include "yaml_schemas/common/service_reference.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;

TEST(SchemaErrors, DisplayTexts) {
  using F = FieldValidationError;
  struct Case {
    FieldValidationError error;
    std::string_view text;
  };
  // Values go between backticks without escaping: the value "`0" in the second case yields "``0`",
  // and an empty value yields two backticks in a row.
  const Case cases[] = {
      {{F::InvalidValue{"orchestration.max-parallelism", ""}},
       "Required field orchestration.max-parallelism has an invalid value, found: ``"},
      {{F::InvalidValue{"a", "`0"}}, "Required field a has an invalid value, found: ``0`"},
      {{F::ShouldNotBePresent{"executor", "both given"}}, "Field executor shouldn't be present: both given"},
      {{F::Missing{"executors[].name"}}, "Required field executors[].name is missing"},
      {{F::Duplicated{"name", "x"}}, "Field name is duplicated with value: x"},
      {{F::BadValue{"rpc-output.functions.{key}.request-model", "m", "no such model"}},
       "Field rpc-output.functions.{key}.request-model has an bad value `m: `no such model`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.text(), c.text);
    // Wrapping a field error in YamlSchemaError adds no text of its own.
    EXPECT_EQ((YamlSchemaError{YamlSchemaError::Field{c.error}}).text(), c.text);
  }
  EXPECT_EQ((YamlSchemaError{YamlSchemaError::OpenFile{"/p/manifest.yaml"}}).text(), "Error opening file: /p/manifest.yaml");
  // A path need not be valid UTF-8, but the message must be. The bytes FF and FE and the cut-off
  // C3 each turn into one U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ((YamlSchemaError{YamlSchemaError::OpenFile{"/p/\xff\xfe/m\xc3"}}).text(),
            "Error opening file: /p/\xEF\xBF\xBD\xEF\xBF\xBD/m\xEF\xBF\xBD");
  // The unclosed bracket forces a parse error, whose own text is then expected after the path.
  auto parse = records::read_yaml<json::Object>("a: [1\n");
  ASSERT_FALSE(parse);
  EXPECT_EQ((YamlSchemaError{YamlSchemaError::ParseYaml{"/p/models.yaml", parse.error()}}).text(),
            "Unable to parse yaml in file: /p/models.yaml " + parse.error().text());
}

TEST(Limit, YamlReading) {
  struct Case {
    std::string_view text;
    std::string_view result;
  };
  // The accepted values run from 1 to 18446744073709551615, which is 2^64 - 1; the next integer is
  // out of range. Zero is the right type with a bad value, while -1 is already the wrong type.
  // "010" counts as a string because of its leading zero, whereas "0x10" is read as hexadecimal
  // 16.
  const Case cases[] = {
      {"1", "1"},
      {"0x10", "16"},
      {"18446744073709551615", "18446744073709551615"},
      {"0", "invalid value: integer `0`, expected a nonzero u64"},
      {"-1", "invalid type: integer `-1`, expected a nonzero u64"},
      {"'5'", "invalid type: string \"5\", expected a nonzero u64"},
      {"1.5", "invalid type: floating point `1.5`, expected a nonzero u64"},
      {"18446744073709551616", "invalid type: integer `18446744073709551616` as u128, expected a nonzero u64"},
      {"[1]", "invalid type: sequence, expected a nonzero u64"},
      {"010", "invalid type: string \"010\", expected a nonzero u64"},
  };
  for (const Case& c : cases) {
    // Puts a success and a failure into one column: the count in decimal, or the error text.
    auto r = records::read_yaml<Limit>(c.text);
    EXPECT_EQ(r ? std::to_string(r->count()) : r.error().text(), c.result) << c.text;
  }
  // The largest limit has to be written as unsigned; passed through a signed 64-bit integer it
  // would come out as -1.
  auto written = records::to_yaml(*Limit::of(18446744073709551615ull));
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, "18446744073709551615\n");
}

// A plain number too large for a double overflows to infinity, which no JSON value holds: null, as
// .inf is. Quoted, or too small (zero), it keeps what it is.
TEST(OpaqueConfig, NonFiniteNumbersBecomeNull) {
  // 1.5e308 stays a number because the largest double is about 1.8e308. The list under `h` shows
  // that the rule reaches nested values.
  auto config = records::read_yaml<OpaqueConfig>(
      "a: 1e400\nb: -1e400\nc: +1E+400\nd: .nan\ne: '1e400'\nf: 1e-400\ng: 1.5e308\nh: [1e400]\n");
  ASSERT_TRUE(config) << config.error().text();
  auto text = records::to_yaml(*config);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "a: null\nb: null\nc: null\nd: null\ne: '1e400'\nf: 0.0\ng: 1.5e308\nh:\n- null\n");
}

TEST(OpaqueConfig, YamlReadingAndWriting) {
  auto config = records::read_yaml<OpaqueConfig>(
      "b: 0.25\na: [1, -2, '3', ~, .inf, true]\nnested: {x: {y: 18446744073709551615}}\nb: later\n");
  ASSERT_TRUE(config) << config.error().text();
  // The text has four top-level lines but `b` appears twice: the later value replaces the first
  // and keeps its position, so "later" is at index 0.
  ASSERT_EQ(config->map.size(), 3u);
  EXPECT_EQ(config->map[0].key, "b");
  EXPECT_EQ(config->map[0].value, json::Value("later"));
  const json::Array& list = *config->map[1].value.as_array();
  // Asserted before the dereferences below: 1 is held as unsigned and -2 as signed.
  ASSERT_TRUE(list[0].as_u64() && list[1].as_i64());
  EXPECT_EQ(*list[0].as_u64(), 1u);
  EXPECT_EQ(*list[1].as_i64(), -2);
  EXPECT_EQ(list[2], json::Value("3"));
  EXPECT_TRUE(list[3].is_null());
  EXPECT_TRUE(list[4].is_null());  // no JSON number holds infinity
  auto text = records::to_yaml(*config);
  ASSERT_TRUE(text);
  // '3' is quoted so that it reads back as a string, and the key 'y' because YAML 1.1 readers take
  // a plain y for a boolean.
  EXPECT_EQ(*text,
            "b: later\n"
            "a:\n- 1\n- -2\n- '3'\n- null\n- null\n- true\n"
            "nested:\n  x:\n    'y': 18446744073709551615\n");
  // The infinity became null on the first read, so writing and reading again loses nothing more.
  auto back = records::read_yaml<OpaqueConfig>(*text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *config);
  // Negative zero without a fraction is read as the unsigned integer 0.
  auto zero = records::read_yaml<OpaqueConfig>("z: -0\n");
  ASSERT_TRUE(zero);
  ASSERT_TRUE(zero->map[0].value.as_u64());
  EXPECT_EQ(*zero->map[0].value.as_u64(), 0u);
  json::Object quarter_map;
  quarter_map.insert_or_assign("f", json::Value(0.25));
  auto quarter = records::to_yaml(OpaqueConfig{std::move(quarter_map)});
  EXPECT_EQ(*quarter, "f: 0.25\n");
  auto empty = records::to_yaml(OpaqueConfig{});
  EXPECT_EQ(*empty, "{}\n");
  // A tagged value is reported as an enum. Column 4 is where the tag starts, after the three
  // characters "a: ".
  auto tagged = records::read_yaml<OpaqueConfig>("a: !t 1\n");
  ASSERT_FALSE(tagged);
  EXPECT_EQ(tagged.error().text(), "a: invalid type: enum, expected any valid JSON value at line 1 column 4");
}

TEST(ServiceReference, WrittenAsItsName) {
  // A plain 7 is accepted as the name "7" and written in quotes, so that it is not taken for a
  // number on the next read. The empty name is kept.
  auto refs = records::read_yaml<std::vector<ServiceReference>>("- a\n- ''\n- 7\n");
  ASSERT_TRUE(refs);
  EXPECT_EQ((*refs)[1].name, "");
  EXPECT_EQ((*refs)[2].name, "7");
  EXPECT_EQ(*records::to_yaml(*refs), "- a\n- ''\n- '7'\n");
}

}  // namespace
