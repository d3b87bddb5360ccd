// Data types written to YAML and read back, in every reading setting; the equality and hash input
// they are compared with.
#include <gtest/gtest.h>

#include <random>

#include "stable_hash/siphash.hpp"
#include "yaml/read.hpp"
#include "yaml_schemas/data_types/data_type_yaml.hpp"

using namespace kvt::yaml_schemas;
namespace yaml = kvt::yaml;

namespace {

// Only path tracking differs between the two settings; the other options keep their defaults, so
// both calls should give the same value for the same text.
yaml::Result<DataType> read_text(std::string_view text, bool tracked) {
  yaml::ReadOptions options;
  options.track_path = tracked;
  return yaml::read_document(text, options, [](yaml::Cursor& c) { return read_data_type_yaml(c); });
}

Field field_of(DataType type, std::optional<std::string> name = std::nullopt) {
  Field f;
  f.data_type = std::move(type);
  f.name = std::move(name);
  return f;
}

// A random data type of at most `depth` levels, every variant and awkward texts included.
class Generator {
 public:
  // A fixed seed makes the same build draw the same types on each run, so a failing type can be
  // produced again.
  explicit Generator(unsigned seed) : rng_(seed) {}

  // Each nested type is drawn with one level less, and a depth of 1 gives a primitive, which ends
  // the recursion. Above that, one draw in three is a primitive too, so most types stay well below
  // the limit.
  DataType data_type(int depth) {
    // The cast covers the values 0 to 27, so a primitive added after them is not drawn until this
    // bound is raised.
    if (depth <= 1 || pick(3) == 0) return DataType(static_cast<PrimitiveType>(pick(28)));
    // Thirteen cases and the default share the draws 0 to 13; a new complex variant needs both a
    // case and a larger bound.
    switch (pick(14)) {
      case 0: return ComplexType(ComplexType::FixedBinary{big()});
      case 1: return ComplexType(ComplexType::Timestamp{timezone(), unit()});
      case 2: return ComplexType(ComplexType::Duration{unit()});
      case 3: return ComplexType(ComplexType::Time32{unit()});
      case 4: return ComplexType(ComplexType::Time64{unit()});
      case 5: return ComplexType(ComplexType::List{field(depth)});
      case 6: return ComplexType(ComplexType::LargeList{field(depth)});
      case 7: return ComplexType(ComplexType::ListView{field(depth)});
      case 8: return ComplexType(ComplexType::LargeListView{field(depth)});
      case 9: {
        std::vector<Field> fields;
        // The count is drawn once, before the loop, and gives 0 to 3 fields, so empty structs are
        // covered as well.
        for (unsigned i = pick(4); i > 0; --i) fields.push_back(field(depth));
        return ComplexType(ComplexType::Struct{std::move(fields)});
      }
      case 10: return ComplexType(ComplexType::Decimal128{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256))});
      case 11: return ComplexType(ComplexType::Map{field(depth), field(depth)});
      case 12: return ComplexType(ComplexType::Dictionary{data_type(depth - 1), data_type(depth - 1)});
      default: return ComplexType(ComplexType::VectorEmbeddings{big()});
    }
  }

 private:
  // The bound is exclusive and must be at least 1: with 0, the unsigned n - 1 would wrap to the
  // largest value.
  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
  std::uint64_t big() {
    static constexpr std::uint64_t kEdges[] = {0, 1, 16, 255, 256, 18446744073709551615ull};
    // Half of the draws take an edge value, since a uniform 64-bit draw would almost never hit 0
    // or the maximum; the 6 has to match the length of kEdges.
    return pick(2) == 0 ? kEdges[pick(6)] : std::uniform_int_distribution<std::uint64_t>()(rng_);
  }
  DurationUnit unit() { return static_cast<DurationUnit>(pick(4)); }
  std::optional<std::string> timezone() {
    // Many of these texts would read back as something else if written plain: null or ~ as an
    // absent timezone, # as a comment, k: v as a map. The writer has to quote them for the round
    // trip to hold.
    static const char* kTexts[] = {"UTC", "", "null", "~", "true", "5", "0x10", "016", "a\nb", " x ", "Europe/Paris",
                                   "'q'", "#c", "k: v", "- x", "é", "1.5", "NULL"};
    if (pick(4) == 0) return std::nullopt;
    return std::string(kTexts[pick(std::size(kTexts))]);
  }
  // Names reuse the awkward timezone texts. Half of the fields skip the name outright and a
  // quarter of the rest draw none, so 5 in 8 have no name.
  Field field(int depth) { return field_of(data_type(depth - 1), pick(2) == 0 ? std::nullopt : timezone()); }

  std::mt19937 rng_;
};

TEST(DataTypeYaml, WrittenTypesReadBackEqual) {
  Generator gen(20261216);
  for (int i = 0; i < 500; ++i) {
    DataType type = gen.data_type(6);
    auto text = data_type_to_yaml_text(type);
    ASSERT_TRUE(text) << text.error().text();
    for (bool tracked : {false, true}) {
      auto back = read_text(*text, tracked);
      // Stops the test on a failed read, because the checks below dereference the result.
      ASSERT_TRUE(back) << *text << "\n" << back.error().text();
      EXPECT_TRUE(*back == type) << *text;
      EXPECT_EQ(stable_hash(*back), stable_hash(type)) << *text;
    }
  }
}

TEST(DataTypeYaml, WrittenForm) {
  auto text = [](const DataType& t) { return *data_type_to_yaml_text(t); };
  EXPECT_EQ(text(PrimitiveType::Binary), "binary\n");
  EXPECT_EQ(text(ComplexType(ComplexType::FixedBinary{16})), "binary:\n  length: 16\n");
  EXPECT_EQ(text(ComplexType(ComplexType::Timestamp{std::nullopt, DurationUnit::Seconds})),
            "timestamp:\n  unit: s\n  timezone: null\n");
  EXPECT_EQ(text(ComplexType(ComplexType::Timestamp{std::string(""), DurationUnit::Seconds})),
            "timestamp:\n  unit: s\n  timezone: ''\n");
  EXPECT_EQ(text(ComplexType(ComplexType::Struct{})), "struct:\n  fields: []\n");
  EXPECT_EQ(text(ComplexType(ComplexType::Decimal128{10, 255})), "decimal128:\n  precision: 10\n  scale: 255\n");
  EXPECT_EQ(text(ComplexType(ComplexType::VectorEmbeddings{18446744073709551615ull})),
            "vector_embeddings:\n  dimensions: 18446744073709551615\n");
}

TEST(DataTypeYaml, NestingBeyondTheBudgetIsWrittenButNotRead) {
  DataType type = PrimitiveType::Int;
  // Each round puts the type built so far into the key of a new dictionary, so the innermost int
  // ends up under 100 dictionaries. The writer accepts that depth, but the reader gives up.
  for (int i = 0; i < 100; ++i) type = ComplexType(ComplexType::Dictionary{type, DataType(PrimitiveType::Utf8)});
  auto text = data_type_to_yaml_text(type);
  ASSERT_TRUE(text);
  auto back = read_text(*text, false);
  ASSERT_FALSE(back);
  EXPECT_NE(back.error().text().find("recursion limit exceeded"), std::string::npos) << back.error().text();
}

TEST(DataTypeYaml, HostileInputFailsCleanly) {
  // Alias expansion, unclosed flow collections, tags and garbage end in an error, never a crash.
  const char* inputs[] = {
      "&a {dictionary: {key-type: int, value-type: int}}",
      "{dictionary: {key-type: &a {dictionary: {key-type: int, value-type: int}}, value-type: *a}}",
      "{list: {value-type: {data-type: [",
      "{struct: {fields: [*unknown]}}",
      "!<tag:x> int",
      "\xff\xfe\x00garbage",
      "{binary: {length: 99999999999999999999999999999999999999999999}}",
      ("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
       "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["),  // one text, written on two lines
  };
  // The results are dropped because this loop only asks that each read returns; one of the inputs
  // is valid.
  for (const char* input : inputs) {
    for (bool tracked : {false, true}) (void)read_text(input, tracked);
  }
  // Picks the alias input by its position, so the order of the list matters: *a stands for the
  // dictionary anchored in the key, and a moderate alias like this must still be read.
  auto ok = read_text(inputs[1], false);
  ASSERT_TRUE(ok) << ok.error().text();
}

TEST(DataTypeEquality, StructuralAndHashed) {
  DataType a = ComplexType(ComplexType::Struct{{field_of(PrimitiveType::Int, "a"), field_of(PrimitiveType::Utf8, "b")}});
  // The same two fields in the other order make a different type, for equality and for the hash
  // alike.
  DataType b = ComplexType(ComplexType::Struct{{field_of(PrimitiveType::Utf8, "b"), field_of(PrimitiveType::Int, "a")}});
  DataType a2 = a;
  EXPECT_TRUE(a == a2);
  EXPECT_FALSE(a == b);
  EXPECT_EQ(stable_hash(a), stable_hash(a2));
  EXPECT_NE(stable_hash(a), stable_hash(b));
  DataType none = ComplexType(ComplexType::Timestamp{std::nullopt, DurationUnit::Milliseconds});
  DataType empty = ComplexType(ComplexType::Timestamp{std::string(), DurationUnit::Milliseconds});
  EXPECT_FALSE(none == empty);
  // The hash input has to record whether a timezone is present; hashing only its characters would
  // make an absent and an empty one equal.
  EXPECT_NE(stable_hash(none), stable_hash(empty));
  // Pins the hash to a fixed number. The other checks compare hashes made in the same run and
  // would not notice a change to the hash input or the algorithm.
  EXPECT_EQ(stable_hash(PrimitiveType::String), -4800647303603446203LL);
  // A primitive counts as one level and the struct around it adds one.
  EXPECT_EQ(nesting_depth(a), 2);
  EXPECT_EQ(nesting_depth(DataType(PrimitiveType::Int)), 1);
}

}  // namespace
