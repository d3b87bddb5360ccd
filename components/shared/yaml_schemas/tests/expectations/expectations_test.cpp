/*
 * Checks how expectation records are read from YAML and what they are written back as. Each table
 * row pairs a YAML text with either the JSON of the record that was read or text from the error,
 * so accepted and refused input share one table. The aggregate record goes through both the direct
 * and the buffered reader, because the two disagree on unquoted scalars, empty values and records
 * given as lists. A last test covers cloning a source check under another source name.
 */
#include <gtest/gtest.h>

#include "section_reading.hpp"
#include "yaml_schemas/expectations/expectations_schema.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using section_reading::check_buffered;
using section_reading::check_direct;

// As the value of `inputs.expectations`: read straight from the node, with the reader's messages.
TEST(AggregateExpectations, ReadFromTheNode) {
  // An empty value and a written null differ here: `model:` counts as no entries, while `model: ~`
  // is refused. `{upstream: d, mine: c}` comes out with `mine` first, since the output order does
  // not follow the input.
  check_direct<AggregateExpectations>({
      {"{}", "{}"},
      {"", "{}"},
      {"model: [{mine: a, upstream: b}]", R"({"model":[{"mine":"a","upstream":"b"}]})"},
      {"validation: [{name: c}]", R"({"validation":[{"name":"c"}]})"},
      {"model: [{mine: a, upstream: b}, {upstream: d, mine: c}]\nvalidation: [{}]",
       R"({"model":[{"mine":"a","upstream":"b"},{"mine":"c","upstream":"d"}],"validation":[{}]})"},
      {"model:", "{}"},
      {"model: [{mine: true, upstream: b}]", R"({"model":[{"mine":"true","upstream":"b"}]})"},
      {"model: ~", "invalid type: unit value, expected a sequence"},
      {"validation: ~", "invalid type: unit value, expected a sequence"},
      {"model: [{mine: a}]", "missing field `upstream`"},
      {"model: [{}]", "missing field `mine`"},
      {"model: [ ]\nmodel: []", "duplicate field `model`"},
      {"model: [{mine: a, mine: a, upstream: b}]", "duplicate field `mine`"},
      {"models: []", "unknown field `models`, expected `model` or `validation`"},
      {"model: [{mine: a, upstream: b, owner: x}]", "unknown field `owner`, expected `mine` or `upstream`"},
      {"model: [{mine: '', upstream: b}]", "shorter than 1 characters"},
      {"model: [{mine: a, upstream: Orders}]", "doesn't match pattern \"^[a-z][a-z0-9_-]*$\""},
      {"[]", "invalid type: sequence, expected struct AggregateExpectations"},
      {"model: [x]", "invalid type: string \"x\", expected struct AggregateModelVerification"},
      {"validation: [5]", "data did not match any variant of untagged enum CustomContract"},
  });
}

// Under `expects` of an input: from buffered content, where texts must be texts and records may
// be sequences of their values or use field positions as keys.
TEST(Expectations, ReadFromBufferedContent) {
  // Lists nest by position: in `[[[a, b]]]` the outer list is the record, its first element is
  // `model`, and `[a, b]` fills `mine` and `upstream`. The outer list may stop early, but an entry
  // with one value fails with length 1.
  check_buffered<AggregateExpectations>({
      {"{}", "{}"},
      {"[[[a, b]]]", R"({"model":[{"mine":"a","upstream":"b"}]})"},
      {"[[], [{}]]", R"({"validation":[{}]})"},
      {"{0: [{1: b, 0: a}]}", R"({"model":[{"mine":"a","upstream":"b"}]})"},
      {"[[], [], []]", "invalid length 3, expected 2 elements in sequence"},
      {"model: [[a]]", "invalid length 1, expected struct AggregateModelVerification with 2 elements"},
      {"model:", "invalid type: unit value, expected a sequence"},
      {"model: [{mine: true, upstream: b}]", "invalid type: boolean `true`, expected a string"},
      {"{2: []}", "invalid value: integer `2`, expected field index 0 <= i < 2"},
  });
  // Quotes decide the type: `'2024'` is text and passes, while 2024 is an integer and fails.
  check_buffered<SourceExpectations>({
      {"model: [{model: orders, source: '2024'}]", R"({"model":[{"model":"orders","source":"2024"}]})"},
      {"model: [[orders, db.t]]", R"({"model":[{"model":"orders","source":"db.t"}]})"},
      {"model: [{model: orders, source: 2024}]", "invalid type: integer `2024`, expected a string"},
      {"model: [{model: orders}]", "missing field `source`"},
      {"model: [{source: s}]", "missing field `model`"},
      {"model: [{model: orders, source: s, x: 1}]", "unknown field `x`, expected `model` or `source`"},
  });
}

TEST(SourceModelVerification, CloneWithNewSourceKeepsTheModel) {
  SourceModelVerification v{DataModelReference{"orders"}, "db.old"};
  SourceModelVerification c = v.clone_with_new_source("db.new");
  EXPECT_EQ(c.model.name, "orders");
  EXPECT_EQ(c.source, "db.new");
  // The original must keep its source, so the clone may not be an edit in place.
  EXPECT_EQ(v.source, "db.old");
}

}  // namespace
