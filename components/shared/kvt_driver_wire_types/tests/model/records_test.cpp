/*
 * Checks the wire model's value semantics: which type kinds have a plain text name, when two types
 * or records count as equal, that copies are deep, and that metadata iterates in byte order. Each
 * test builds its values in memory through the DataType factories, so no test depends on another.
 * Absent and empty optionals are compared as different values throughout.
 */
#include <gtest/gtest.h>

#include "kvt_driver_wire_types/model.hpp"

using namespace kvt::kvt_driver_wire_types;

namespace {

Field field(std::string name, DataType type) { return Field{.name = std::move(name), .data_type = std::move(type)}; }

TEST(DataTypeNames, PlainNamesAndKeys) {
  size_t plain = 0;
  for (size_t i = 0; i < kTypeKindCount; ++i) {
    auto kind = static_cast<TypeKind>(i);
    // Kinds that carry a payload are skipped, because their name alone could not rebuild them.
    if (!is_plain(kind)) continue;
    ++plain;
    EXPECT_EQ(plain_kind(kind_name(kind)), kind) << kind_name(kind);
  }
  // Pins the number of plain kinds, so adding one or reclassifying one fails here until the count
  // is updated.
  EXPECT_EQ(plain, 28u);
  // "binary" is the plain Binary; FixedBinary only exists as an object key.
  EXPECT_EQ(plain_kind("binary"), TypeKind::Binary);
  EXPECT_EQ(kind_name(TypeKind::FixedBinary), "binary");
  for (const char* name : {"fixed_list", "timestamp", "struct", "Int32", "boolean", "large_string", ""})
    EXPECT_FALSE(plain_kind(name)) << name;
}

TEST(DataTypeEquality, PayloadsComparedInFull) {
  auto ts = [](std::optional<std::string> tz) { return DataType::timestamp(DurationUnit::Milliseconds, std::move(tz)); };
  EXPECT_EQ(ts(std::nullopt), ts(std::nullopt));
  // A timestamp without a timezone differs from one whose timezone is the empty text, and the next
  // check shows that letter case counts too.
  EXPECT_NE(ts(std::nullopt), ts(""));
  EXPECT_NE(ts("UTC"), ts("utc"));
  // Both kinds share the name "binary", so equality has to look at the kind and not at the name,
  // even at width 0.
  EXPECT_NE(DataType::plain(TypeKind::Binary), DataType::fixed_binary(0));
  EXPECT_NE(DataType::with_unit(TypeKind::Time32, DurationUnit::Seconds),
            DataType::with_unit(TypeKind::Time64, DurationUnit::Seconds));
  Field a = field("a", DataType::plain(TypeKind::Int8));
  Field b = field("a", DataType::plain(TypeKind::Int16));
  // The two fields share the name "a", so only the nested data type can make the lists differ.
  EXPECT_NE(DataType::list_of(TypeKind::List, a), DataType::list_of(TypeKind::List, b));
  EXPECT_NE(DataType::list_of(TypeKind::List, a), DataType::list_of(TypeKind::ListView, a));
  EXPECT_NE(DataType::fixed_list(a, 3), DataType::fixed_list(a, 4));
  EXPECT_EQ(DataType::struct_of({a, b}), DataType::struct_of({a, b}));
  EXPECT_NE(DataType::struct_of({a, b}), DataType::struct_of({b, a}));
  EXPECT_NE(DataType::struct_of({a}), DataType::struct_of({a, a}));
  EXPECT_NE(DataType::dictionary(DataType::plain(TypeKind::Int8), DataType::plain(TypeKind::Utf8)),
            DataType::dictionary(DataType::plain(TypeKind::Utf8), DataType::plain(TypeKind::Int8)));
}

TEST(DataTypeCopies, AreDeepAndIndependent) {
  DataType inner = DataType::struct_of({field("x", DataType::plain(TypeKind::Int32))});
  DataType outer = DataType::map(field("k", DataType::plain(TypeKind::Utf8)), field("v", inner));
  DataType copy = outer;
  EXPECT_EQ(copy, outer);
  DataType moved = std::move(copy);
  EXPECT_EQ(moved, outer);
  // A moved-from value must still accept an assignment and then compare equal to the source.
  copy = moved;  // assignment into a moved-from value
  EXPECT_EQ(copy, outer);
  // Each nesting level adds one: Int32 is 1, the struct around it 2 and the map 3.
  EXPECT_EQ(outer.depth(), 3u);
  EXPECT_EQ(DataType::plain(TypeKind::Bool).depth(), 1u);
}

TEST(Records, EqualityIsMemberwise) {
  Field f = field("c", DataType::plain(TypeKind::Int64));
  Field g = f;
  g.metadata = Metadata{};
  EXPECT_NE(f, g);  // an empty map is not an absent one
  g.metadata.reset();
  // Constraints that hold nothing but defaults still differ from absent constraints.
  g.constraints = Constraints{std::nullopt, std::nullopt, false};
  EXPECT_NE(f, g);
  Model m{"m", std::nullopt, {f}, std::nullopt};
  Model n = m;
  n.sampling = SamplingEntry{SamplingMethod::Head, std::nullopt};
  EXPECT_NE(m, n);
  n.sampling.reset();
  n.description = "";
  EXPECT_NE(m, n);
  EXPECT_EQ(sampling_method_from_text("head"), SamplingMethod::Head);
  EXPECT_FALSE(sampling_method_from_text("HEAD"));
  EXPECT_EQ(duration_unit_from_text("us"), DurationUnit::Microseconds);
  EXPECT_FALSE(duration_unit_from_text("US"));
}

TEST(Metadata, OrdersKeysByBytes) {
  Metadata m{{"b", "1"}, {"\xC3\xA9", "2"}, {"Z", "3"}, {"a", "4"}};
  std::string order;
  for (const auto& [k, v] : m) order += v;
  // The first bytes are Z 0x5A, a 0x61, b 0x62 and 0xC3, so the values come out as 3, 4, 1, 2;
  // signed bytes would put 0xC3 first.
  EXPECT_EQ(order, "3412");
}

}  // namespace
