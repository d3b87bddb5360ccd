// The flattening has two forms: one copies from a registry that stays, one moves texts out of a
// registry that is discarded (the path of nested_to_flat_json). Both must give the same payload,
// and the copying form must leave its input untouched.
#include <gtest/gtest.h>

#include "semantic_registry/flat.hpp"
#include "semantic_registry/json_forms.hpp"

using namespace kvt::semantic_registry;

namespace {

// Chosen to reach the less plain cases: roles with and without a name, a metric with both `of` and
// `column`, an aggregation given as an object, and a text long enough that moving it differs from
// copying it.
constexpr std::string_view kRegistry = R"({
  "models": [
    {"name": "orders_view", "grain": "", "description": "a long enough description to leave small-string storage",
     "is_view": true, "over": "orders",
     "fields": [
       {"column": "id", "roles": [{"kind": "primary_key"}, {"kind": "grain"}]},
       {"column": "country", "type": "varchar", "roles": [
          {"kind": "dimension"}, {"kind": "dimension", "name": "land", "type": "text", "label_column": "country_name"}]},
       {"column": "total", "type": "decimal", "roles": [
          {"kind": "metric", "agg": "sum", "of": {"model": "orders", "column": "amount"}, "column": "ignored"},
          {"kind": "metric", "agg": {"count_distinct": {}}, "name": "n", "extra_dimensions": ["land", "x"], "boolean": true},
          {"kind": "join", "to_model": "customers"}]}
     ]},
    {"name": "customers", "primary_key": "customer_id", "fields": [{"column": "id", "roles": [{"kind": "primary_key"}]}]}
  ],
  "joins": [{"left": "orders_view", "right": "customers", "on": [["customer_id", "id"]], "to_data_product": "crm"}]
})";

std::string text_of(const FlatRegistry& flat) {
  std::string out;
  write_flat_json(out, flat);
  return out;
}

// Compares three routes to the flat payload, then checks it against a literal, so that routes
// agreeing on a wrong result would still fail.
TEST(Flatten, CopyingAndMovingGiveTheSamePayload) {
  auto nested = SemanticRegistry::deserialize(kRegistry);
  ASSERT_TRUE(nested) << nested.error().display();
  // The input is kept as text, since the comparison after copying needs its state from before.
  const std::string before = kvt::json::to_text(*nested);

  std::string copied = text_of(FlatRegistry::from_nested(*nested));
  EXPECT_EQ(kvt::json::to_text(*nested), before) << "the copying form changed its input";
  // Moving has to come last, as `nested` may be left without its texts.
  std::string moved = text_of(FlatRegistry::from_nested(std::move(*nested)));
  EXPECT_EQ(copied, moved);

  // This route starts from the JSON text and never uses `nested`.
  auto direct = nested_json_to_flat_json(kRegistry);
  ASSERT_TRUE(direct);
  EXPECT_EQ(*direct, copied);

  // The key is `id,id` because the column `id` has both a `primary_key` and a `grain` role. The
  // unnamed metric takes its column's name, `total`, but its model and column come from `of`, not
  // from `ignored`. The join role adds no entry to `joins`: only the top-level join appears, with
  // `many_to_one` filled in.
  EXPECT_EQ(copied,
            R"({"models":[{"name":"orders_view","primary_key":"id,id","description":"a long enough description to leave small-string storage","data_product":"","table":"","is_view":true,"over":"orders"},)"
            R"({"name":"customers","primary_key":"customer_id","description":"","data_product":"","table":"","is_view":false}],)"
            R"("dimensions":[{"name":"country","model":"orders_view","column":"country","type":"varchar","description":"","pii":false,"label_column":null},)"
            R"({"name":"land","model":"orders_view","column":"country","type":"text","description":"","pii":false,"label_column":"country_name"}],)"
            R"("metrics":[{"name":"total","model":"orders","agg":"sum","column":"amount","description":"","boolean":false,"extra_dimensions":[],"view":"orders_view"},)"
            R"({"name":"n","model":"orders_view","agg":"count_distinct","column":"total","description":"","boolean":true,"extra_dimensions":["land","x"]}],)"
            R"("joins":[{"left":"orders_view","right":"customers","on":[["customer_id","id"]],"cardinality":"many_to_one","to_data_product":"crm"}]})");
}

}  // namespace
