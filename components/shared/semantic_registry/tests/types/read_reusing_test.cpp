// A model read into the storage of another (the streamed registry reading) gives what a fresh read
// gives, with the same errors: whatever the later text leaves out reads as its default, never as
// what the earlier model held there.
#include <gtest/gtest.h>

#include <string_view>

#include "json/read_reusing.hpp"
#include "semantic_registry/json_forms.hpp"

using namespace kvt;
using semantic_registry::SemanticModel;

namespace {

constexpr std::string_view kFull = R"({"name": "full", "grain": "id", "description": "a description too long to be held in place",
  "data_product": "dp", "table": "s.t", "is_view": true, "over": "base", "fields": [
    {"column": "a", "type": "int", "roles": [
      {"kind": "dimension", "name": "d", "description": "x", "pii": true, "label_column": "l", "type": "text"},
      {"kind": "metric", "name": "m", "agg": "sum", "description": "y", "boolean": true, "extra_dimensions": ["x", "y"],
       "of": {"model": "o", "column": "c"}, "column": "c"},
      {"kind": "join", "to_model": "t", "to_column": "id", "cardinality": "one_to_one", "to_data_product": "crm"}]},
    {"column": "b", "roles": [{"kind": "metric", "agg": "avg", "of": {"model": "o", "column": "c"}}]},
    {"column": "c", "roles": [{"kind": "primary_key"}]}]})";

// Later models: less than the full one in the same shapes, other kinds at the same places, other
// forms, and failures.
constexpr std::string_view kLater[] = {
    R"({"name": "bare"})",
    R"({"name": "same kinds", "fields": [
       {"column": "a", "roles": [{"kind": "dimension"}, {"kind": "metric", "agg": "count"}, {"kind": "join", "to_model": "t"}]},
       {"column": "b", "roles": [{"kind": "metric", "agg": "avg"}]}]})",
    R"({"name": "other kinds", "fields": [
       {"column": "a", "roles": [{"kind": "join", "to_model": "t"}, {"kind": "primary_key"}, {"kind": "dimension", "pii": true}]}]})",
    R"({"name": "late kind", "fields": [{"column": "a", "roles": [{"name": "n", "kind": "dimension"}]}, {"column": "b"}]})",
    R"(["positional", "", "", "", "", [["a", null, [["metric", null, "sum"]]]]])",
    R"({"name": "null of", "fields": [{"column": "a", "type": null, "roles": [{"kind": "metric", "agg": "max", "of": null}]}]})",
    R"({"fields": []})",
    R"({"name": "m", "fields": [{"column": "a", "roles": [{"kind": "metric"}]}]})",
    R"({"name": "m", "fields": [{"column": "a", "column": "b"}]})",
    R"({"name": "m", "fields": [{"column": "a", "roles": [{"kind": "dimension", "kind": "join"}]}]})",
    R"({"name": "m", "fields": [{"column": "a"}, 5]})",
    // Forms the usual reading leaves to the exact one, and failures inside a role.
    R"({"name": "token as object", "fields": [{"column": "a", "roles": [{"kind": "metric", "agg": {"sum": null}}]}]})",
    R"({"na\u006de": "escaped key", "extra": {"a": [1, {"b": null}]}, "fields": [
       {"column": "c\"q", "roles": [{"kind": "primary_key", "x": [1, {"kind": 2}]}]}]})",
    R"({"name": "m", "fields": [{"column": "a", "roles": [{"kind": "primary_key", "kind": "join"}]}]})",
    R"({"name": "m", "fields": [{"column": "a", "roles": [{"kind": "dimension", "pii": 1}]}]})",
    R"({"name": "m", "fields": [{"column": "a", "roles": [{"kind": "metric", "agg": "median"}]}]})",
    R"({"name": "m", "fields": [{"column": "a", "roles": [{"kind": "join", "to_model": "t", "to_model": "u"}]}]})",
};

TEST(ReadReusing, AModelKeepsNothingOfTheOneBefore) {
  for (std::string_view later : kLater) {
    SCOPED_TRACE(later);
    SemanticModel held;
    json::TextReader full(kFull);
    ASSERT_TRUE(json::read_into(full, held));

    json::TextReader again(later);
    auto reused = json::read_reusing(again, held);
    json::TextReader fresh_reader(later);
    SemanticModel fresh;
    auto read = json::read_into(fresh_reader, fresh);

    ASSERT_EQ(reused.has_value(), read.has_value());
    if (read) {
      EXPECT_EQ(json::to_text(held), json::to_text(fresh));
    } else {
      EXPECT_EQ(reused.error(), read.error());
      EXPECT_EQ(again.index(), fresh_reader.index());
    }
  }
}

}  // namespace
