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

// Texts of up to 14 bytes are held in the value, longer ones in the document's memory: both kinds,
// as values and as keys, must outlive the document when taken out of it, and copies of them must
// not depend on it.
TEST(DocumentMemory, TextsTakenOutOutliveTheirDocument) {
  const std::string lengths_text[] = {"", "a", std::string(13, 's'), std::string(14, 'f'), std::string(15, 'l'),
                                      std::string(300, 'x') + "\\u00e9\\n"};
  for (const std::string& t : lengths_text) {
    std::string text = "{\"" + t + "\":[\"" + t + "\"],\"other\":\"" + t + t + "\"}";
    auto expected = parse(text);
    ASSERT_TRUE(expected.has_value()) << text;
    std::string want = std::string(expected->as_object()->begin()->key);

    Value element;
    Value copied;
    std::vector<Member> members;
    {
      Value doc = *parse(text);
      element = std::move(doc.as_object()->value_at(0).as_array()->front());
      copied = *doc.as_object()->find("other");
      members = std::move(*doc.as_object()).release();
    }
    ASSERT_EQ(members.size(), 2u) << t;
    EXPECT_EQ(members[0].key, want);
    EXPECT_EQ(*element.as_string(), want);
    EXPECT_EQ(*copied.as_string(), want + want);
    EXPECT_EQ(*members[1].value.as_string(), want + want);
    EXPECT_EQ(members[0].key.size(), want.size());
  }
}

// Values made by hand own their texts; copies and assignments of any of them stand alone.
TEST(DocumentMemory, HandMadeValuesOwnTheirTexts) {
  Object object;
  {
    std::string long_key(40, 'k');
    std::string long_text(50, 't');
    object.insert_or_assign(long_key, Value(long_text));
    object.push_back(String("short"), Value(std::string_view("v")));
    Value copy = Value(object);
    object.insert_or_assign(long_key, copy);  // a value holding an earlier state of this object
  }
  ASSERT_EQ(object.size(), 2u);
  const Object& nested = *object.find(std::string(40, 'k'))->as_object();
  EXPECT_EQ(*nested.find(std::string(40, 'k'))->as_string(), std::string(50, 't'));
  EXPECT_EQ(*object.find("short")->as_string(), "v");

  String a(std::string(20, 'a'));
  String b = a;
  a = String("tiny");
  String& same = b;  // self-assignment, through a reference the compiler does not flag
  b = same;
  EXPECT_EQ(b, std::string(20, 'a'));
  EXPECT_EQ(a, "tiny");
  EXPECT_NE(a, b);
}

// Assigning a value one of its own parts replaces it by that part.
TEST(DocumentMemory, AValueTakesUpItsOwnPart) {
  Value doc = parsed();
  doc = std::move(*doc.as_object()->find("joins"));
  doc = std::move(doc.as_array()->back());
  EXPECT_EQ(to_string(doc), R"(["z",{"deep":[1,2,[3,[4]]]}])");
  Value text = parse(R"({"a":"a text longer than fourteen bytes"})").value();
  text = std::move(*text.as_object()->find("a"));
  EXPECT_EQ(*text.as_string(), "a text longer than fourteen bytes");
}

// Large objects find their keys through an index, which must follow the members when the object
// grows out of the document's memory, is copied or loses members.
TEST(DocumentMemory, LargeObjectsKeepFindingTheirKeys) {
  std::string text = "{";
  for (int i = 0; i < 30; ++i) text += (i ? ",\"" : "\"") + std::string("key number ") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  Value doc = *parse(text);
  Object& object = *doc.as_object();
  for (int i = 30; i < 100; ++i) object.push_back("key number " + std::to_string(i), Value(i));
  Object copy = object;
  EXPECT_TRUE(object.remove("key number 3").has_value());
  doc = Value();
  for (int i = 0; i < 100; ++i) {
    ASSERT_NE(copy.find("key number " + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(copy.find("key number " + std::to_string(i))->to_u64(), static_cast<std::uint64_t>(i));
  }
  EXPECT_EQ(copy.find("key number 100"), nullptr);
}

// A document dropped as it was read ends at once, without a visit of its parts. The first access
// that may change it or take a part out, whichever it is, must give up that shortcut: the part keeps
// the document's memory alive (the address checker watches).
TEST(DocumentMemory, EveryWayOutOfAFreshDocumentKeepsThePartAlive) {
  const std::string long_text(30, 'x');
  const std::string part = R"([")" + long_text + R"(",{"k":")" + long_text + R"("}])";
  const std::string list = "[" + part + "," + part + "]";
  const std::string object = R"({"a":)" + part + R"(,"b":)" + part + "}";
  struct Case {
    const char* how;
    const std::string* text;
    Value (*take)(Value&);
  };
  const Case cases[] = {
      {"index", &list, [](Value& d) { return std::move((*d.as_array())[1]); }},
      {"at", &list, [](Value& d) { return std::move(d.as_array()->at(1)); }},
      {"front", &list, [](Value& d) { return std::move(d.as_array()->front()); }},
      {"back", &list, [](Value& d) { return std::move(d.as_array()->back()); }},
      {"data", &list, [](Value& d) { return std::move(d.as_array()->data()[1]); }},
      {"iteration", &list, [](Value& d) { return std::move(*d.as_array()->begin()); }},
      {"erase", &list, [](Value& d) {
         Array& a = *d.as_array();
         a.erase(a.begin());
         return Value(std::move(a));
       }},
      {"value_at", &object, [](Value& d) { return std::move(d.as_object()->value_at(1)); }},
      {"find", &object, [](Value& d) { return std::move(*d.as_object()->find("b")); }},
      {"remove", &object, [](Value& d) { return *d.as_object()->remove("b"); }},
      {"release", &object, [](Value& d) { return std::move(std::move(*d.as_object()).release()[1].value); }},
  };
  for (const Case& c : cases) {
    Value taken;
    {
      Value doc = *parse(*c.text);
      taken = c.take(doc);
    }
    std::string got = to_string(taken);
    if (std::string_view(c.how) == "erase") got = to_string(*taken.as_array()->begin());
    EXPECT_EQ(got, part) << c.how;
  }
}

// A document dropped as it was read, or whose outermost container is replaced, still gives back
// what its parts hold apart from it: the index of a large object (the leak checker watches).
TEST(DocumentMemory, AFreshDocumentGivesBackWhatItsPartsHold) {
  std::string large = "{";
  for (int i = 0; i < 30; ++i) large += (i ? ",\"" : "\"") + std::string("key number ") + std::to_string(i) + "\":[1]";
  large += "}";
  const std::string text = R"([{"inner":)" + large + R"(},"a text longer than fourteen bytes"])";
  {
    const Value doc = *parse(text);
    const Object& inner = *(*doc.as_array())[0].as_object()->find("inner")->as_object();
    EXPECT_EQ(to_string(*inner.find("key number 29")), "[1]");
  }
  {
    Value doc = *parse(text);
    *doc.as_array() = Array{Value(1)};
    EXPECT_EQ(to_string(doc), "[1]");
  }
  {
    Value doc = *parse(text);
    Array other{Value("another text longer than fourteen bytes")};
    doc.as_array()->swap(other);
    EXPECT_EQ(to_string(*other.data()), R"({"inner":)" + large + "}");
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
