// The containers of a parsed document share the document's memory; values taken out of it, copies
// and changes must stay valid on their own (the sanitizers of the test build catch any slip).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "json/json.hpp"

using namespace kvt::json;

namespace {

constexpr std::string_view kDocument =
    R"({"models":[{"name":"a","fields":[{"column":"c0","roles":[{"kind":"dimension"}]}]},)"
    R"({"name":"b","fields":[]}],"joins":[["x","y"],["z",{"deep":[1,2,[3,[4]]]}]]})";

Value parsed() {
  auto v = parse(kDocument);
  EXPECT_TRUE(v.has_value());
  return std::move(*v);
}

TEST(DocumentMemory, ValuesTakenOutOutliveTheirDocument) {
  std::optional<Value> models;
  Value joins_copy;
  {
    Value doc = parsed();
    models = doc.as_object()->remove("models");
    joins_copy = *doc.as_object()->find("joins");
  }
  ASSERT_TRUE(models.has_value());
  const Array& list = *models->as_array();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(*list[0].as_object()->find("name")->as_string(), "a");
  EXPECT_EQ(to_string(joins_copy), R"([["x","y"],["z",{"deep":[1,2,[3,[4]]]}]])");
}

TEST(DocumentMemory, ChangesAfterReadingGrowOutsideTheDocument) {
  Value doc = parsed();
  Array& joins = *doc.as_object()->find("joins")->as_array();
  for (int i = 0; i < 100; ++i) joins.push_back(Value(i));
  joins.erase(joins.begin(), joins.begin() + 1);
  Object& first_model = *doc.as_object()->find("models")->as_array()->front().as_object();
  first_model.insert_or_assign("name", Value("renamed"));
  for (int i = 0; i < 40; ++i) first_model.push_back("k" + std::to_string(i), Value(i));
  EXPECT_EQ(joins.size(), 101u);
  EXPECT_EQ(*first_model.find("name")->as_string(), "renamed");
  EXPECT_EQ(first_model.find("k39")->to_u64(), 39u);

  Value copy = doc;
  doc = Value();  // the copy is a document of its own
  EXPECT_EQ(copy.as_object()->find("joins")->as_array()->size(), 101u);
}

// Parts of one document may end on different threads.
TEST(DocumentMemory, PartsEndOnOtherThreads) {
  for (int round = 0; round < 50; ++round) {
    Value doc = parsed();
    std::vector<Value> parts;
    for (const Member& m : *doc.as_object()) parts.push_back(m.value);  // copies
    Object& object = *doc.as_object();
    std::optional<Value> models = object.remove("models");
    std::optional<Value> joins = object.remove("joins");
    std::thread a([v = std::move(models)]() mutable { v.reset(); });
    std::thread b([v = std::move(joins)]() mutable { v.reset(); });
    doc = Value();
    a.join();
    b.join();
  }
}

// A document that fails part way gives back everything it had built (the leak checker watches).
TEST(DocumentMemory, FailedReadsLeaveNothingBehind) {
  const std::string_view broken[] = {
      R"({"a":[{"b":[1,2,{"c":"d"}]},)",
      R"([[[[{"x":1}]]],[{"y":[true,false,nul]}]])",
      R"({"a":{"b":{"c":[1,2,3]}},"a":1,"d":[{}, [], {"e":)",
  };
  for (std::string_view text : broken) {
    EXPECT_FALSE(parse(text).has_value()) << text;
    EXPECT_FALSE(parse_buffered(text).has_value()) << text;
  }
}

// Repeated keys keep their first place and last value, also inside the document's memory; the
// buffered form keeps every member.
TEST(DocumentMemory, RepeatedKeys) {
  std::string many = "{";
  for (int i = 0; i < 30; ++i) many += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + ",";
  many += "\"last\":[{\"a\":1,\"a\":2}]}";
  auto v = parse(many);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->as_object()->size(), 26u);
  EXPECT_EQ(v->as_object()->find("k0")->to_u64(), 25u);
  EXPECT_EQ(to_string(*v->as_object()->find("last")), R"([{"a":2}])");
  auto kept = parse_buffered(many);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->as_object()->size(), 31u);
}

}  // namespace
