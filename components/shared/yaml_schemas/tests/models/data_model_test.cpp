/*
 * Reads single YAML documents as data models and compares the JSON written from them, or the
 * refusal, with exact strings. read() drives the loader and cursor by hand, so a test can choose
 * whether the path is tracked, and written() puts the models into a JSON object. Name checking is
 * also tested without any YAML.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/writer.hpp"
#include "yaml_schemas/models/data_model.hpp"

using namespace kvt;
using yaml_schemas::DataModel;

namespace {

// Reads the root node of `text` as a data model; the error as the plain reader's text.
std::expected<DataModel, std::string> read(std::string_view text, bool tracked = false) {
  yaml::Loader loader(text);
  auto doc = loader.next_document();
  // The state points at doc and the cursor is given the address of the root frame, so these locals
  // have to outlive the read below.
  yaml::ReadState state{.doc = &*doc, .track_path = tracked};
  std::size_t pos = 0;
  yaml::PathFrame root{};
  yaml::Cursor cursor(state, pos, &root);
  auto dm = yaml_schemas::read_data_model_yaml(cursor);
  if (!dm) return std::unexpected(tracked ? dm.error().tracked_text() : dm.error().text());
  return std::move(*dm);
}

std::string written(const std::vector<DataModel>& models) {
  json::Object o;
  yaml_schemas::data_model_to_json(o, models);
  return json::to_string(json::Value(std::move(o)));
}

TEST(DataModel, ReadsAndWrites) {
  // The second b replaces the value 1 but keeps the first place, so b is written before a. The
  // quotes keep '10' a string, and .inf comes out as null, since JSON has no infinity.
  auto dm = read("url: orders\nvisibility: !private\nwhen: completed(\"a\")\nmetadata: {b: 1, a: '10', b: [true, ~, 1.5, .inf], c: -3}\n");
  ASSERT_TRUE(dm) << dm.error();
  EXPECT_EQ(written({*dm}),
            R"j({"models":[{"url":"orders","visibility":"private","metadata":{"b":[true,null,1.5,null],"a":"10","c":-3},"when":"completed(\"a\")"}]})j");
  auto bare = read("{url: a, visibility: ~, metadata: , when: }");
  ASSERT_TRUE(bare) << bare.error();
  EXPECT_EQ(written({*bare}), R"({"models":[{"url":"a"}]})");
  // Keys at every depth keep their written text; an alias is read as the node it names.
  auto keys = read("url: a\nmetadata:\n  0x10: &n {~: 1, 1.50: [{True: 0o7}], 0x10: b}\n  again: *n\n");
  ASSERT_TRUE(keys) << keys.error();
  // Values are still resolved, so 0o7 becomes 7, while the keys 0x10, 1.50 and True come out as
  // typed.
  EXPECT_EQ(written({*keys}),
            R"j({"models":[{"url":"a","metadata":{"0x10":{"~":1,"1.50":[{"True":7}],"0x10":"b"},"again":{"~":1,"1.50":[{"True":7}],"0x10":"b"}}}]})j");
  auto empty_meta = read("{url: a, metadata: {}, when: 5}");
  ASSERT_TRUE(empty_meta);
  EXPECT_EQ(written({*empty_meta}), R"({"models":[{"url":"a","metadata":{},"when":"5"}]})");
}

TEST(DataModel, Refusals) {
  // A bare ~ is taken as text for url and fails the pattern, though visibility reads it as no
  // value. Columns count from 1 and point at the offending node: in metadata: {b: {[k]: 1}} the
  // bracket that opens [k] is character 16. Missing and duplicate fields are reported without a
  // position.
  const std::pair<const char*, const char*> cases[] = {
      {"url: 123", R"(url: doesn't match pattern "^[a-z][a-z0-9_-]*$" at line 1 column 6)"},
      {"url:", "url: shorter than 1 characters at line 1 column 5"},
      {"url: ~", R"(url: doesn't match pattern "^[a-z][a-z0-9_-]*$" at line 1 column 6)"},
      {"", "missing field `url`"},
      {"[a]", "invalid type: sequence, expected struct DataModel"},
      {"x", R"(invalid type: string "x", expected struct DataModel)"},
      {"url: a\nname: b", "unknown field `name`, expected one of `url`, `visibility`, `metadata`, `when` at line 2 column 1"},
      {"url: a\nURL: b", "unknown field `URL`, expected one of `url`, `visibility`, `metadata`, `when` at line 2 column 1"},
      {"url: a\nwhen: ~\nwhen: x", "duplicate field `when`"},
      {"url: a\nvisibility: Public", "visibility: unknown variant `Public`, expected `public` or `private` at line 2 column 13"},
      {"url: a\nvisibility: [public]", "visibility: invalid type: sequence, expected a YAML tag starting with '!' at line 2 column 13"},
      {"url: a\nmetadata: [1]", "metadata: invalid type: sequence, expected a map at line 2 column 11"},
      {"url: a\nwhen: [1]", "when: invalid type: sequence, expected a string at line 2 column 7"},
      {"url: a\nmetadata: {b: {[k]: 1}}", "metadata.b: invalid type: sequence, expected a string at line 2 column 16"},
  };
  for (const auto& [text, message] : cases) {
    auto dm = read(text);
    ASSERT_FALSE(dm) << text;
    EXPECT_EQ(dm.error(), message) << text;
  }
  // The plain message already begins with url:, and tracked_text puts the tracked path in front of
  // that, so the prefix shows twice.
  auto tracked = read("url: Orders", true);
  ASSERT_FALSE(tracked);
  EXPECT_EQ(tracked.error(), R"(url: url: doesn't match pattern "^[a-z][a-z0-9_-]*$" at line 1 column 6)");
}

TEST(ModelName, Check) {
  for (const char* ok : {"orders", "a", "a1", "order-items", "order_items_v2"})
    EXPECT_TRUE(yaml_schemas::check_model_name(ok)) << ok;
  // The case with a final newline shows that $ in the pattern means the very end of the text, not
  // the place before a last newline.
  for (const char* bad : {"Orders", "1orders", "_orders", "-orders", "order.items", "order items", "orders\n", "ordérs"})
    EXPECT_EQ(yaml_schemas::check_model_name(bad).error().text(), R"(doesn't match pattern "^[a-z][a-z0-9_-]*$")") << bad;
  EXPECT_EQ(yaml_schemas::check_model_name("").error().text(), "shorter than 1 characters");
}

}  // namespace
