// Wire models in JSON: the grammar in its four flavours, the messages, and the writers.
#include <gtest/gtest.h>

#include "kvt_driver_wire_types/json.hpp"
#include "result/try.hpp"

using namespace kvt::kvt_driver_wire_types;
namespace json = kvt::json;

namespace {

// The three routes into the readers. `value` and `buffered` first build a tree, each with its own
// parser, while `text` reads T directly from the characters. Results that must agree are checked
// in a loop over kAll, and results that may differ are asserted one flavour at a time.
enum class Flavour { value, buffered, text };
constexpr Flavour kAll[] = {Flavour::value, Flavour::buffered, Flavour::text};

// Labels failures inside the flavour loops. The last arm catches whatever is neither value nor
// buffered, so a new enumerator needs its own arm or its failures will be reported as "text".
const char* name_of(Flavour f) { return f == Flavour::value ? "value" : f == Flavour::buffered ? "buffered" : "text"; }

// Reads `text` as T in one flavour: parsed first for the tree flavours, straight from the text
// otherwise (where only whitespace may follow).
template <class T>
json::Result<T> read(Flavour f, std::string_view text) {
  switch (f) {
    case Flavour::value: {
      // A syntax error leaves the function here, before the reader for T runs. That is why the
      // tree flavours report syntax errors ahead of complaints about the content.
      KVT_TRY_ASSIGN(v, json::parse(text));
      return json::from_value<T>(v);
    }
    case Flavour::buffered: {
      // parse_buffered keeps a repeated key as separate entries, where parse keeps one. Several
      // expectations below differ between the two tree flavours for this reason alone.
      KVT_TRY_ASSIGN(v, json::parse_buffered(text));
      return json::from_buffered<T>(v);
    }
    case Flavour::text:
      return json::from_text<T>(text);
  }
  // Each enumerator returns inside the switch. This line gives the function a result on the path
  // after it.
  return json::fail(json::Error::data("unreachable"));
}

// The message of a failed read (without its position), or "ok".
template <class T>
std::string message(Flavour f, std::string_view text) {
  // Dropping the position lets one expected string serve all three flavours, because text errors
  // carry a line and column in display() and tree errors do not. Success becomes "ok", so a read
  // that should have failed shows up as an ordinary string mismatch.
  auto r = read<T>(f, text);
  return r ? "ok" : std::string(r.error().message());
}

template <class T>
std::string display(Flavour f, std::string_view text) {
  // Keeps the position, so the expected strings for the text flavour end in "at line L column C".
  // Use this helper where the stopping point matters and message() where just the wording does.
  auto r = read<T>(f, text);
  return r ? "ok" : r.error().display();
}

template <class T>
std::string written(const T& value) {
  // Goes through a value tree and then serialises it. WrittenFormsReadBack compares this route
  // with append_text, which writes the characters directly.
  return json::to_string(json::to_value(value));
}

// The smallest field the readers accept, with just its two required keys. It must not contain a
// capital F, because with_field keeps replacing until none is left and would then never finish.
const char* kField = R"({"name":"x","data_type":"int32"})";
std::string with_field(const char* pattern) {
  std::string out = pattern;
  // The search restarts from the beginning after each replacement, so a pattern with two F marks,
  // such as the map cases, receives two copies of kField. A capital F anywhere else in a pattern
  // would be replaced as well, even inside a key.
  size_t at;
  while ((at = out.find('F')) != std::string::npos) out.replace(at, 1, kField);
  return out;
}

// The in-memory counterpart of kField. Its other members stay at their defaults, so comparing a
// read field with it also checks that left-out optional keys are read as absent.
Field int32_field() { return Field{.name = "x", .data_type = DataType::plain(TypeKind::Int32)}; }

// Data types ------------------------------------------------------------------------------------

TEST(WireDataType, ReadsInEveryFlavour) {
  struct Case {
    std::string json;
    DataType expected;
  };
  // Plain names match in any letter case, but an object form is chosen by its exact key. The word
  // "binary" gives the variable-length type, while a `binary` object with a length gives the fixed
  // one. A scale that is missing or null becomes 0. Unknown properties are skipped, as with
  // `nullable` in the first list case, and a struct field may be a five-element array in place of
  // an object.
  const Case cases[] = {
      {R"("int64")", DataType::plain(TypeKind::Int64)},
      {R"("INT64")", DataType::plain(TypeKind::Int64)},
      {R"("Int64")", DataType::plain(TypeKind::Int64)},
      {R"("LARGE_Utf8")", DataType::plain(TypeKind::LargeUtf8)},
      {R"("binary")", DataType::plain(TypeKind::Binary)},
      {R"({"binary":{"length":16}})", DataType::fixed_binary(16)},
      {R"({"binary":{"length":-1}})", DataType::fixed_binary(-1)},
      {R"({"bin\u0061ry":{"l\u0065ngth":2}})", DataType::fixed_binary(2)},  // keys compared once unescaped
      {R"({"decimal128":{"precision":38}})", DataType::decimal128(38, 0)},
      {R"({"decimal128":{"precision":38,"scale":null}})", DataType::decimal128(38, 0)},
      {R"({"decimal128":{"scale":40,"precision":3}})", DataType::decimal128(3, 40)},
      {R"({"timestamp":{"unit":"us","timezone":null}})", DataType::timestamp(DurationUnit::Microseconds, std::nullopt)},
      {R"({"timestamp":{"unit":"us","timezone":""}})", DataType::timestamp(DurationUnit::Microseconds, "")},
      {R"({"time32":{"unit":{"ms":null}}})", DataType::with_unit(TypeKind::Time32, DurationUnit::Milliseconds)},
      {R"({"duration":{"unit":"s"}})", DataType::with_unit(TypeKind::Duration, DurationUnit::Seconds)},
      {with_field(R"({"list":{"value-type":F,"nullable":true}})"), DataType::list_of(TypeKind::List, int32_field())},
      {with_field(R"({"large_list_view":{"value_type":F}})"), DataType::list_of(TypeKind::LargeListView, int32_field())},
      {with_field(R"({"fixed_list":{"length":3,"value-type":F}})"), DataType::fixed_list(int32_field(), 3)},
      {with_field(R"({"map":{"key_type":F,"value-type":F}})"), DataType::map(int32_field(), int32_field())},
      // The dashed spelling wins over the underscore one, even when only the latter is valid.
      {with_field(R"({"map":{"key-type":F,"key_type":5,"value-type":F}})"), DataType::map(int32_field(), int32_field())},
      {R"({"dictionary":{"key-type":"Int32","value-type":{"dictionary":{"key_type":"INT8","value_type":"utf8"}}}})",
       DataType::dictionary(DataType::plain(TypeKind::Int32),
                            DataType::dictionary(DataType::plain(TypeKind::Int8), DataType::plain(TypeKind::Utf8)))},
      {R"({"struct":{"fields":[]}})", DataType::struct_of({})},
      {with_field(R"({"struct":{"fields":[F,["y","utf8",null,null,null]]}})"),
       DataType::struct_of({int32_field(), Field{.name = "y", .data_type = DataType::plain(TypeKind::Utf8)}})},
      {R"({"vector_embeddings":{"dimensions":0}})", DataType::vector_embeddings(0)},
      {R"({"vector_embeddings":{"dimensions":18446744073709551615}})", DataType::vector_embeddings(UINT64_MAX)},
  };
  for (const Case& c : cases) {
    for (Flavour f : kAll) {
      auto r = read<DataType>(f, c.json);
      // The result is dereferenced on the next line, so a failed read has to end the test here.
      // The streamed error() is evaluated just when the assertion fails.
      ASSERT_TRUE(r) << c.json << " (" << name_of(f) << "): " << r.error().display();
      EXPECT_EQ(*r, c.expected) << c.json << " (" << name_of(f) << ")";
    }
  }
}

TEST(WireDataType, MessagesShared_byAllFlavours) {
  // The object keys in the order the message lists them, and that order is part of the expected
  // text. Adding an object form to the reader changes this string. `fixed_binary` is absent
  // because the fixed type is written under the `binary` key.
  const std::string variants =
      "one of `decimal128`, `binary`, `list`, `fixed_list`, `large_list`, `list_view`, `large_list_view`, "
      "`timestamp`, `time32`, `time64`, `duration`, `map`, `dictionary`, `struct`, `vector_embeddings`";
  struct Case {
    std::string json;
    std::string message;
  };
  // Rejected plain names are echoed in lower case and untrimmed, so " int64" fails with its
  // leading space intact. Lowering follows Unicode: U+0130 turns into an i followed by U+0307, and
  // the Kelvin sign U+212A into a plain k. When the properties have the wrong shape, the wording
  // depends on the type. The map case with key-type 5 fails despite a valid key_type, since the
  // dashed spelling takes precedence.
  const Case cases[] = {
      {R"("Boolean")", "invalid conversion type: boolean not supported"},
      {R"("")", "invalid conversion type:  not supported"},
      {R"(" int64")", "invalid conversion type:  int64 not supported"},
      {R"("timestamp")", "invalid conversion type: timestamp not supported"},
      {R"("fixed_binary")", "invalid conversion type: fixed_binary not supported"},
      {R"("\u0130NT8")", "invalid conversion type: i\u0307nt8 not supported"},
      {R"("\u212aEY")", "invalid conversion type: key not supported"},
      {R"("Vector_Embeddings_Of_Forty_Characters__")",
       "invalid conversion type: vector_embeddings_of_forty_characters__ not supported"},
      {R"("Vector_Embeddings_Of_32_Chars___")", "invalid conversion type: vector_embeddings_of_32_chars___ not supported"},
      {R"({})", "no map values found"},
      {R"([])", "invalid type: sequence, expected expecting a valid data type"},
      {R"(5)", "invalid type: integer `5`, expected expecting a valid data type"},
      {R"(true)", "invalid type: boolean `true`, expected expecting a valid data type"},
      {R"({"List":{}})", "unknown variant `List`, expected " + variants},
      {R"({"fixed_binary":{"length":4}})", "unknown variant `fixed_binary`, expected " + variants},
      {R"({"binary":{}})", "missing field `length`"},
      {R"({"binary":16})", "missing fixed_binary properties"},
      {R"({"binary":{"length":2147483648}})", "invalid value: integer `2147483648`, expected i32"},
      {R"({"binary":{"length":1.5}})", "invalid type: floating point `1.5`, expected i32"},
      {R"({"binary":{"length":null}})", "invalid type: null, expected i32"},
      {R"({"decimal128":[]})", "missing decimal128"},
      {R"({"decimal128":{"precision":256}})", "invalid value: integer `256`, expected u8"},
      {R"({"decimal128":{"scale":1}})", "missing field `precision`"},
      {R"({"decimal128":{"precision":1,"scale":-1}})", "invalid value: integer `-1`, expected u8"},
      {R"({"timestamp":null})", "missing timestamp properties"},
      {R"({"timestamp":{"unit":"US"}})", "unknown variant `US`, expected one of `s`, `ms`, `us`, `ns`"},
      {R"({"timestamp":{"timezone":"UTC"}})", "missing field `unit`"},
      {R"({"timestamp":{"unit":"s","timezone":5}})", "invalid type: integer `5`, expected a string"},
      {R"({"time32":"ms"})", "expected object property"},
      {R"({"time64":{"unit":{"ms":1}}})", "invalid type: integer `1`, expected unit variant"},
      {R"({"duration":{"unit":{}}})", "invalid value: map, expected map with a single key"},
      {R"({"duration":{"unit":{"s":null,"ms":null}}})", "invalid value: map, expected map with a single key"},
      {R"({"duration":{"unit":5}})", "invalid type: integer `5`, expected string or map"},
      {R"({"duration":{"unit":{"m":null}}})", "unknown variant `m`, expected one of `s`, `ms`, `us`, `ns`"},
      {R"({"list":[]})", "expected object property"},
      {R"({"list":{"value-type":5}})", "invalid type: integer `5`, expected struct Field"},
      {R"({"list":{"value-type":null}})", "invalid type: null, expected struct Field"},
      {R"({"map":{"value-type":{}}})", "missing field `key-type` (or `key_type`)"},
      {with_field(R"({"map":{"key-type":F}})"), "missing field `value-type` (or `value_type`)"},
      {with_field(R"({"map":{"key-type":5,"key_type":F,"value-type":F}})"), "invalid type: integer `5`, expected struct Field"},
      {R"({"fixed_list":{"length":3}})", "missing field `value-type` (or `value_type`)"},
      {with_field(R"({"fixed_list":{"value-type":F}})"), "missing field `length`"},
      {R"({"dictionary":{"key-type":"int8"}})", "missing field `value-type` (or `value_type`)"},
      {R"({"dictionary":{"key-type":"Boolean","value-type":"int8"}})", "invalid conversion type: boolean not supported"},
      {R"({"struct":5})", "missing struct properties"},
      {R"({"struct":{}})", "missing field `fields`"},
      {R"({"struct":{"fields":{}}})", "invalid type: map, expected a sequence"},
      {R"({"struct":{"fields":[{"name":"c","data-type":"int"}]}})", "missing field `data_type`"},
      {R"({"vector_embeddings":[]})", "missing vector_embeddings properties"},
      {R"({"vector_embeddings":{"dimensions":1.0}})", "invalid type: floating point `1.0`, expected u64"},
      {R"({"vector_embeddings":{"dimensions":-1}})", "invalid value: integer `-1`, expected u64"},
      // The first entry is read and built before a second one is noticed.
      {R"({"list":{},"map":{}})", "missing field `value-type` (or `value_type`)"},
  };
  for (const Case& c : cases) {
    // Expectations do not stop the test, so one run reports each mismatching case and flavour.
    for (Flavour f : kAll) EXPECT_EQ(message<DataType>(f, c.json), c.message) << c.json << " (" << name_of(f) << ")";
  }
}

TEST(WireDataType, FlavoursDifferInSurplusEntriesAndPositions) {
  // The `list` entry is complete and valid, so the reader gets through it and fails on the second
  // entry. The empty `map` is never the cause of the error, although it would be invalid by
  // itself.
  std::string two = with_field(R"({"list":{"value-type":F},"map":{}})");
  EXPECT_EQ(display<DataType>(Flavour::value, two), "invalid length 2, expected fewer elements in map");
  // Both tree flavours count two entries, but each has its own wording for what was expected, so
  // this input cannot go in the shared table.
  EXPECT_EQ(display<DataType>(Flavour::buffered, two), "invalid length 2, expected 1 element in map");
  // The text before the field takes 22 characters, kField takes 32 and the closing brace one more,
  // which makes 55. The comma is therefore column 56, and the reader stops there without looking
  // at the second key.
  EXPECT_EQ(display<DataType>(Flavour::text, two), "trailing comma at line 1 column 56");
  EXPECT_EQ(display<DataType>(Flavour::value, "null"), "invalid type: null, expected expecting a valid data type");
  EXPECT_EQ(display<DataType>(Flavour::buffered, "null"), "invalid type: null, expected expecting a valid data type");
  // A repeated key of buffered content is two entries; parsed values keep one.
  EXPECT_EQ(display<DataType>(Flavour::buffered, R"({"binary":{"length":1},"binary":{"length":2}})"),
            "invalid length 2, expected 1 element in map");
  // parse has already dropped the first `binary` entry, so the reader sees a map with one key and
  // takes the length 2 from the later entry.
  EXPECT_EQ(read<DataType>(Flavour::value, R"({"binary":{"length":1},"binary":{"length":2}})"), DataType::fixed_binary(2));
  // Inside the properties the last of a repeated key counts, in every flavour.
  for (Flavour f : kAll)
    EXPECT_EQ(read<DataType>(f, R"({"binary":{"length":1,"length":2}})"), DataType::fixed_binary(2)) << name_of(f);

  // Text: errors carry where the reader stopped; a syntax error in the first entry comes before
  // its key is looked at.
  EXPECT_EQ(display<DataType>(Flavour::text, R"("Boolean")"), "invalid conversion type: boolean not supported at line 1 column 9");
  EXPECT_EQ(display<DataType>(Flavour::text, "{\n\"List\": {}\n}"), std::string("unknown variant `List`, expected one of `decimal128`, `binary`, `list`, `fixed_list`, `large_list`, `list_view`, `large_list_view`, `timestamp`, `time32`, `time64`, `duration`, `map`, `dictionary`, `struct`, `vector_embeddings` at line 3 column 1"));
  // Column 16 is the brace standing where a value should be. The unknown key `List` goes
  // unreported because the syntax error inside its entry is met first.
  EXPECT_EQ(display<DataType>(Flavour::text, R"({"List": {"a": }})"), "expected value at line 1 column 16");
  EXPECT_EQ(display<DataType>(Flavour::text, R"(5)"), "invalid type: integer `5`, expected expecting a valid data type at line 1 column 1");
  // At the end of input the position is that of the last character read, here the single opening
  // brace in column 1.
  EXPECT_EQ(display<DataType>(Flavour::text, R"({)"), "EOF while parsing an object at line 1 column 1");
}

TEST(WireDataType, NestingIsBounded) {
  std::string deep;
  // Each round opens two objects, the outer `dictionary` and its properties, so the text nests 400
  // objects deep before the innermost "int8".
  for (int i = 0; i < 200; ++i) deep += R"({"dictionary":{"key-type":"int8","value-type":)";
  deep += R"("int8")";
  // Two braces per round, matching the two objects opened above. The text is well-formed, so depth
  // is the one thing left to complain about.
  for (int i = 0; i < 200; ++i) deep += "}}";
  EXPECT_EQ(message<DataType>(Flavour::text, deep), "recursion limit exceeded");
  // A tree built elsewhere may be deeper than text allows; the reader still stops.
  json::Value tree("int8");
  // Wraps the tree from the inside out. It is moved into the new properties and then assigned
  // again at the end of the round, so it is never read while moved from and no level is copied.
  // The result is 1000 dictionaries, or 2000 nested objects.
  for (int i = 0; i < 1000; ++i) {
    json::Object props;
    props.push_back("key-type", "int8");
    props.push_back("value-type", std::move(tree));
    json::Object outer;
    outer.push_back("dictionary", json::Value(std::move(props)));
    tree = json::Value(std::move(outer));
  }
  // No parser has seen this tree, so a limit in the parser could not help. The reader has to count
  // depth for itself, or its recursion would follow the input as deep as it goes.
  auto r = json::from_value<DataType>(tree);
  // error() is read next, so an unexpected success must stop the test here.
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "recursion limit exceeded");
}

TEST(WireDataType, WrittenFormsReadBack) {
  struct Case {
    DataType type;
    std::string json;
  };
  // A field as the writer produces it: five keys in fixed order, with null for whatever is absent.
  // It reads back equal to int32_field(), just as the two-key kField does.
  const std::string f = R"({"name":"x","data_type":"int32","description":null,"metadata":null,"constraints":null})";
  // The writer picks one spelling where the reader accepts several: lower-case names, dashed
  // `key-type` and `value-type`, and units as plain strings. An absent timezone is left out of the
  // timestamp properties, unlike the absent members of a field, which are written as null.
  const Case cases[] = {
      {DataType::plain(TypeKind::LargeUtf8), R"("large_utf8")"},
      {DataType::plain(TypeKind::Binary), R"("binary")"},
      {DataType::fixed_binary(-1), R"({"binary":{"length":-1}})"},
      {DataType::timestamp(DurationUnit::Nanoseconds, std::nullopt), R"({"timestamp":{"unit":"ns"}})"},
      {DataType::timestamp(DurationUnit::Seconds, ""), R"({"timestamp":{"unit":"s","timezone":""}})"},
      {DataType::decimal128(38, 0), R"({"decimal128":{"precision":38,"scale":0}})"},
      {DataType::list_of(TypeKind::ListView, int32_field()), R"({"list_view":{"value-type":)" + f + "}}"},
      {DataType::fixed_list(int32_field(), 3), R"({"fixed_list":{"value-type":)" + f + R"(,"length":3}})"},
      {DataType::with_unit(TypeKind::Time64, DurationUnit::Microseconds), R"({"time64":{"unit":"us"}})"},
      {DataType::dictionary(DataType::plain(TypeKind::Int8), DataType::plain(TypeKind::Utf8)),
       R"({"dictionary":{"key-type":"int8","value-type":"utf8"}})"},
      {DataType::map(int32_field(), int32_field()), R"({"map":{"key-type":)" + f + R"(,"value-type":)" + f + "}}"},
      {DataType::struct_of({}), R"({"struct":{"fields":[]}})"},
      {DataType::vector_embeddings(7), R"({"vector_embeddings":{"dimensions":7}})"},
  };
  for (const Case& c : cases) {
    // An exact string comparison, so key order is checked too. A fixed list, for example, writes
    // `value-type` before `length`, although the reader takes them in either order.
    EXPECT_EQ(written(c.type), c.json);
    // append_text adds to the end of its argument, so each case starts with a fresh string.
    std::string text;
    json::append_text(text, c.type);  // the text writer agrees with the tree writer
    EXPECT_EQ(text, c.json);
    // Closes the circle: what the writer produced must give the same type in each flavour. The
    // loop variable is `fl` because `f` already names the field text.
    for (Flavour fl : kAll) EXPECT_EQ(read<DataType>(fl, c.json), c.type) << c.json << " (" << name_of(fl) << ")";
  }
}

// Records -----------------------------------------------------------------------------------------

TEST(WireModel, ReadsAndWritesBack) {
  for (Flavour f : kAll) {
    // `attributes` is accepted as another name for `fields`. The writer does not preserve it, so
    // the model comes back out under `fields`.
    auto m = read<Model>(f, R"({"name":"m","attributes":[]})");
    ASSERT_TRUE(m) << name_of(f);
    EXPECT_EQ(*m, (Model{"m", std::nullopt, {}, std::nullopt}));
    // The writer emits all four keys, with null for a missing description or sampling, even though
    // the input had just two.
    EXPECT_EQ(json::to_string(write_wire_model(*m)), R"({"name":"m","description":null,"fields":[],"sampling":null})");

    EXPECT_EQ(read<Model>(f, R"({"n\u0061me":"m","attr\u0069butes":[]})"), *m) << name_of(f);
    // An unknown key is skipped together with its nested value, and reading goes on correctly with
    // the `sampling` key behind it.
    auto extra = read<Model>(f, R"({"name":"m","fields":[],"extra":{"any":[1,2]},"sampling":null})");
    EXPECT_TRUE(extra) << name_of(f);
    // A record may also be an array with its members in order: name, description, fields,
    // sampling. Optional members then need an explicit null, because the length must be exactly
    // four.
    auto positional = read<Model>(f, R"(["m",null,[],null])");
    EXPECT_EQ(positional, (Model{"m", std::nullopt, {}, std::nullopt})) << name_of(f);
    auto sampled = read<SamplingEntry>(f, R"(["head",null])");
    EXPECT_EQ(sampled, (SamplingEntry{SamplingMethod::Head, std::nullopt})) << name_of(f);
    // An enum may be written as a map with one key and a null value, which means the same as the
    // plain string "random".
    EXPECT_EQ(read<SamplingEntry>(f, R"({"method":{"random":null}})"), (SamplingEntry{SamplingMethod::Random, std::nullopt}));
    EXPECT_EQ(read<SamplingEntry>(f, R"({"method":"head","limit":0})"), (SamplingEntry{SamplingMethod::Head, 0}));
    // 4294967295 is the largest u32 and must still fit. One more is refused, as the Messages test
    // shows.
    EXPECT_EQ(read<SamplingEntry>(f, R"({"method":"head","limit":4294967295})"),
              (SamplingEntry{SamplingMethod::Head, 4294967295u}));
    // `min` and `max` may be left out, but `nullable` is required. `precision` is not a member of
    // the constraints and is skipped.
    EXPECT_EQ(read<Constraints>(f, R"({"nullable":true,"precision":3})"), (Constraints{std::nullopt, std::nullopt, true}));
    EXPECT_EQ(read<Constraints>(f, R"({"min":"0","max":"9","nullable":false})"), (Constraints{"0", "9", false}));
  }
}

TEST(WireModel, FieldsKeepMetadataByKeyAndWriteEveryKey) {
  for (Flavour f : kAll) {
    // Metadata is held by key, so input order is lost and a repeated key keeps its last value.
    // Here b=2, a=1, a=3 ends up as a=3, b=2, in contrast to a repeated record member, which can
    // be an error.
    auto field = read<Field>(f, R"({"name":"c","data_type":"int","metadata":{"b":"2","a":"1","a":"3"}})");
    ASSERT_TRUE(field) << name_of(f);
    EXPECT_EQ(field->metadata, (Metadata{{"a", "3"}, {"b", "2"}}));
    EXPECT_EQ(json::to_string(write_wire_field(*field)),
              R"({"name":"c","data_type":"int","description":null,"metadata":{"a":"3","b":"2"},"constraints":null})");
    // An empty metadata map is different from no metadata: it is written back as {}, whereas the
    // absent one is written as null.
    auto empty = read<Field>(f, R"({"name":"c","data_type":"int","metadata":{}})");
    EXPECT_EQ(json::to_string(write_wire_field(*empty)),
              R"({"name":"c","data_type":"int","description":null,"metadata":{},"constraints":null})");
    auto plain = read<Field>(f, R"({"name":"c","data_type":"int"})");
    EXPECT_EQ(plain, (Field{.name = "c", .data_type = DataType::plain(TypeKind::Int)}));
  }
  json::Object object;
  // This writer adds a `constraints` key to an object the caller already has, so the caller
  // decides where the key lands. The missing maximum is written as null and not dropped.
  write_wire_constraints(object, Constraints{"0", std::nullopt, true});
  EXPECT_EQ(json::to_string(json::Value(object)), R"({"constraints":{"min":"0","max":null,"nullable":true}})");
}

TEST(WireModel, Messages) {
  struct Case {
    const char* json;
    const char* message;
  };
  // `fields` and `attributes` fill the same member, so giving both is a duplicate, reported under
  // the name `fields`. If several required members are missing, the first one is named, so {}
  // complains about `name`. The array form reports how many elements were present: three elements
  // fail with length 3, though the missing fourth could have been null. `data-type` is no
  // alternative spelling in a field.
  const Case models[] = {
      {R"({"name":"m","fields":[],"attributes":[]})", "duplicate field `fields`"},
      {R"({"fields":[]})", "missing field `name`"},
      {R"({})", "missing field `name`"},
      {R"({"name":"m"})", "missing field `fields`"},
      {R"({"name":5,"fields":[]})", "invalid type: integer `5`, expected a string"},
      {R"({"name":"m","fields":{}})", "invalid type: map, expected a sequence"},
      {R"({"name":"m","description":5,"fields":[]})", "invalid type: integer `5`, expected a string"},
      {R"(5)", "invalid type: integer `5`, expected struct Model"},
      {R"("m")", "invalid type: string \"m\", expected struct Model"},
      {R"(["m"])", "invalid length 1, expected struct Model with 4 elements"},
      {R"(["m",null,[]])", "invalid length 3, expected struct Model with 4 elements"},
      {R"({"name":"m","fields":[{"name":"c","data-type":"int"}]})", "missing field `data_type`"},
      {R"({"name":"m","fields":[],"sampling":5})", "invalid type: integer `5`, expected struct SamplingEntry"},
  };
  for (const Case& c : models)
    for (Flavour f : kAll) EXPECT_EQ(message<Model>(f, c.json), c.message) << c.json << " (" << name_of(f) << ")";

  // Bounds and metadata values are strings, and numbers are not converted: a minimum of 0 is
  // refused where "0" is accepted. Constraints that are present must state `nullable`, while the
  // other two members may be left out.
  const Case fields[] = {
      {R"({"name":"c","data_type":"int","metadata":{"a":1}})", "invalid type: integer `1`, expected a string"},
      {R"({"name":"c","data_type":"int","metadata":[]})", "invalid type: sequence, expected a map"},
      {R"({"name":"c","data_type":"int","constraints":{"min":0,"nullable":true}})",
       "invalid type: integer `0`, expected a string"},
      {R"({"name":"c","data_type":"int","constraints":{"min":"0"}})", "missing field `nullable`"},
      {R"({"name":"c","data_type":"int","constraints":5})", "invalid type: integer `5`, expected struct Constraints"},
      {R"(["c"])", "invalid length 1, expected struct Field with 5 elements"},
  };
  for (const Case& c : fields)
    for (Flavour f : kAll) EXPECT_EQ(message<Field>(f, c.json), c.message) << c.json << " (" << name_of(f) << ")";

  // A limit written as 1e3 counts as floating point even though it is whole, and is echoed as
  // 1000.0. Method names are matched by exact case in both the string and the map form, unlike the
  // plain data type names.
  const Case sampling[] = {
      {R"({"method":"head","limit":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"method":"head","limit":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"method":"head","limit":1.5})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"method":"head","limit":1e3})", "invalid type: floating point `1000.0`, expected u32"},
      // Beyond 64 bits an integer is read as floating point too.
      {R"({"method":"head","limit":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected u32"},
      {R"({"method":"head","limit":"10"})", "invalid type: string \"10\", expected u32"},
      {R"({"method":"HEAD"})", "unknown variant `HEAD`, expected one of `disabled`, `random`, `head`"},
      {R"({"method":{"Head":null}})", "unknown variant `Head`, expected one of `disabled`, `random`, `head`"},
      {R"({"limit":1})", "missing field `method`"},
      {R"(["head"])", "invalid length 1, expected struct SamplingEntry with 2 elements"},
      {R"([])", "invalid length 0, expected struct SamplingEntry with 2 elements"},
  };
  for (const Case& c : sampling)
    for (Flavour f : kAll) EXPECT_EQ(message<SamplingEntry>(f, c.json), c.message) << c.json << " (" << name_of(f) << ")";
}

TEST(WireModel, FlavourSpecificForms) {
  // One input followed by the full display expected from each flavour, "ok" meaning it was
  // accepted. Inputs belong here when the flavours disagree or when the text position is worth
  // fixing.
  struct Case {
    const char* json;
    const char* value;
    const char* buffered;
    const char* text;
  };
  // In the first case the four members end at column 17, so the surplus 1 sits at column 19, where
  // the text reader stops. In the case with two descriptions, column 44 is the closing quote of
  // the second key, so the duplicate is reported before its value is read.
  const Case models[] = {
      {R"(["m",null,[],null,1])", "invalid length 5, expected fewer elements in array",
       "invalid length 5, expected 4 elements in sequence", "trailing characters at line 1 column 19"},
      {R"({"name":5})", "invalid type: integer `5`, expected a string", "invalid type: integer `5`, expected a string",
       "invalid type: integer `5`, expected a string at line 1 column 9"},
      {"{\"name\":\"m\"\n}", "missing field `fields`", "missing field `fields`", "missing field `fields` at line 2 column 1"},
      // A repeated key cannot survive parsing into a value; buffered content and text keep it.
      {R"({"name":"m","description":null,"description":"d","fields":[]})", "ok", "duplicate field `description`",
       "duplicate field `description` at line 1 column 44"},
      {R"({"name":"m","fields":[{"name":"c","data_type":"int","metadata":{"a":null}}]})",
       "invalid type: null, expected a string", "invalid type: null, expected a string",
       "invalid type: null, expected a string at line 1 column 72"},
      {R"({"name":"m","fields":[["c","int",null,null,{"nullable":null}]]})", "invalid type: null, expected a boolean",
       "invalid type: null, expected a boolean", "invalid type: null, expected a boolean at line 1 column 59"},
      {R"({"name":"m","fields":[],"sampling":{"method":null}})", "invalid type: null, expected string or map",
       "invalid type: null, expected string or map", "expected value at line 1 column 46"},
  };
  for (const Case& c : models) {
    EXPECT_EQ(display<Model>(Flavour::value, c.json), c.value) << c.json;
    EXPECT_EQ(display<Model>(Flavour::buffered, c.json), c.buffered) << c.json;
    EXPECT_EQ(display<Model>(Flavour::text, c.json), c.text) << c.json;
  }
  // In text the method is decoded directly from the characters, so a wrong shape is reported as
  // "expected value" where it occurs: the 5 in {"method":5} is column 11. The tree flavours
  // describe the shape they found. Buffered content also accepts an empty map in place of the null
  // beside a method name, which the other two refuse.
  const Case sampling[] = {
      {R"({"method":{"random":null,"head":null}})", "invalid value: map, expected map with a single key",
       "invalid value: map, expected map with a single key", "expected value at line 1 column 24"},
      {R"({"method":{}})", "invalid value: map, expected map with a single key",
       "invalid value: map, expected map with a single key", "expected value at line 1 column 12"},
      {R"({"method":5})", "invalid type: integer `5`, expected string or map",
       "invalid type: integer `5`, expected string or map", "expected value at line 1 column 11"},
      {R"({"method":{"head":{}}})", "invalid type: map, expected unit", "ok", "invalid type: map, expected unit at line 1 column 18"},
  };
  for (const Case& c : sampling) {
    EXPECT_EQ(display<SamplingEntry>(Flavour::value, c.json), c.value) << c.json;
    EXPECT_EQ(display<SamplingEntry>(Flavour::buffered, c.json), c.buffered) << c.json;
    EXPECT_EQ(display<SamplingEntry>(Flavour::text, c.json), c.text) << c.json;
  }
}

TEST(WireModel, TextReadersStartAtTheReadersPosition) {
  // A contract context reads its models one element at a time from a JSON array.
  std::string text = R"([{"name":"a","fields":[]}, ["b",null,[],{"method":"random","limit":2}]])";
  json::TextReader r(text);
  // Checks that the opening bracket is the next character, which is where the list reading below
  // begins.
  ASSERT_EQ(r.peek_ws(), '[');
  // The callback collects the elements and hands back the finished vector, or the first error. The
  // two array elements use different forms, an object and a positional array, to show that either
  // can appear at each position.
  auto models = r.in_list<std::vector<Model>>([](json::TextReader::Seq& seq) -> json::Result<std::vector<Model>> {
    std::vector<Model> out;
    for (;;) {
      // next() has to run before each element. It says whether another one follows, and the loop
      // ends on false.
      KVT_TRY_ASSIGN(more, seq.next());
      if (!more) return out;
      // Reads one model from the current position and must leave the reader just behind it,
      // otherwise the following next() would not find the comma or closing bracket.
      KVT_TRY_ASSIGN(m, read_wire_model_json_text(seq.reader()));
      out.push_back(std::move(m));
    }
  });
  ASSERT_TRUE(models) << models.error().display();
  ASSERT_EQ(models->size(), 2u);
  EXPECT_EQ((*models)[1].sampling, (SamplingEntry{SamplingMethod::Random, 2}));
}

TEST(WireModel, WrittenModelsReadBackEqualInEveryFlavour) {
  // A map whose value is a struct containing a further field, so the round trip passes through
  // several levels of field inside data type.
  Field a{.name = "a", .data_type = DataType::map(int32_field(), Field{.name = "v", .data_type = DataType::struct_of({int32_field()})})};
  a.description = "";
  // The second key is the two-byte UTF-8 form of an accented letter, which must come through
  // writing and reading unchanged.
  a.metadata = Metadata{{"z", "1"}, {"\xC3\xA9", "2"}};
  a.constraints = Constraints{"0", std::nullopt, false};
  // The newline and the quotes in the name have to be escaped by the writer, or the text would not
  // parse again.
  Field b{.name = "b\n\"q\"", .data_type = DataType::timestamp(DurationUnit::Milliseconds, "Europe/Paris")};
  // A limit of 0 is a present value and must not come back as an absent one, even with sampling
  // disabled.
  Model model{"m", "d", {a, b}, SamplingEntry{SamplingMethod::Disabled, 0}};
  std::string text = json::to_string(write_wire_model(model));
  for (Flavour f : kAll) EXPECT_EQ(read<Model>(f, text), model) << name_of(f);
  auto fields = json::parse(R"([{"name":"a","data_type":"int"}])");
  ASSERT_TRUE(fields);
  // Both readers take an array and return a list of fields, despite the singular in their names.
  // The same tree serves both, so the buffered reader also accepts what plain parse produces.
  EXPECT_EQ(read_wire_field_json_value(*fields)->size(), 1u);
  EXPECT_EQ(read_wire_field_buffered(*fields)->size(), 1u);
}

}  // namespace
