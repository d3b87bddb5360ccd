/*
 * Pins the exact wording of decode error messages and the UTF-8 helpers' treatment of good and bad
 * bytes. The message tests compare whole strings, so a changed quote, comma or digit fails them.
 * The UTF-8 tests run tables of byte sequences through validation and replacement, then encode
 * code points and decode them again.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "decode/messages.hpp"
#include "decode/utf8.hpp"

using namespace kvt::decode;

namespace {

TEST(Messages, DescribeFound) {
  EXPECT_EQ(describe(Found::of(Found::Kind::Unit)), "unit value");
  EXPECT_EQ(describe(Found::boolean(true)), "boolean `true`");
  EXPECT_EQ(describe(Found::unsigned_integer(7)), "integer `7`");
  EXPECT_EQ(describe(Found::signed_integer(-7)), "integer `-7`");
  EXPECT_EQ(describe(Found::floating(1.5)), "floating point `1.5`");
  EXPECT_EQ(describe(Found::str("a\"b\\\n\x01")), "string \"a\\\"b\\\\\\n\\u{1}\"");
  EXPECT_EQ(describe(Found::of(Found::Kind::Seq)), "sequence");
}

TEST(Messages, FloatsHaveNoExponent) {
  EXPECT_EQ(format_float(1.0), "1.0");
  EXPECT_EQ(format_float(1e20), "100000000000000000000.0");
  EXPECT_EQ(format_float(1e-7), "0.0000001");
  EXPECT_EQ(format_float(0.1), "0.1");
  // The two zeros compare equal as numbers, so only the text can show that the sign is kept.
  EXPECT_EQ(format_float(-0.0), "-0.0");
  EXPECT_EQ(format_float(0.0), "0.0");
  // A double can't hold all 30 digits: the 17 that identify it are expected, then 13 zeros.
  EXPECT_EQ(format_float(123456789012345678901234567890.0), "123456789012345680000000000000.0");
  EXPECT_EQ(format_float(-2.5e-5), "-0.000025");
  // 1e300 has 301 digits before the point, and ".0" makes 303.
  EXPECT_EQ(format_float(1e300).size(), 303u);
  EXPECT_EQ(format_float(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(format_float(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(format_float(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(Messages, JsonFloatsAreWrittenAsTheJsonWriterWritesThem) {
  // The pairs sit on both sides of each switch to an exponent: 1e15 is written out but 1e16 is
  // not, and 0.00001 is written out but 0.000001 becomes 1e-6.
  const std::pair<double, std::string_view> cases[] = {
      {1.0, "1.0"},         {0.1, "0.1"},       {1e20, "1e20"},         {1e-7, "1e-7"},
      {-0.0, "-0.0"},       {1.5e-7, "1.5e-7"}, {1e15, "1000000000000000.0"}, {1e16, "1e16"},
      {0.0001, "0.0001"},   {0.00001, "0.00001"}, {0.000001, "1e-6"},  {123456.789, "123456.789"},
  };
  for (auto [value, text] : cases) {
    std::string out;
    append_json_float(out, value);
    EXPECT_EQ(out, text);
    EXPECT_EQ(describe(Found::json_floating(value)), "floating point `" + std::string(text) + "`");
  }
}

TEST(Messages, NameLists) {
  // Prefixes of this array give lists of one, two and three names, since the wording differs for
  // each; the empty list is passed as `{}`.
  std::array<std::string_view, 3> names{"a", "b", "c"};
  EXPECT_EQ(unknown_variant("x", std::span(names).first(1)), "unknown variant `x`, expected `a`");
  EXPECT_EQ(unknown_variant("x", std::span(names).first(2)), "unknown variant `x`, expected `a` or `b`");
  EXPECT_EQ(unknown_field("x", names), "unknown field `x`, expected one of `a`, `b`, `c`");
  EXPECT_EQ(unknown_field("x", {}), "unknown field `x`, there are no fields");
  EXPECT_EQ(unknown_variant("x", {}), "unknown variant `x`, there are no variants");
  EXPECT_EQ(invalid_type(Found::of(Found::Kind::Map), "a string"), "invalid type: map, expected a string");
  EXPECT_EQ(invalid_length(3, "struct X with 2 elements"), "invalid length 3, expected struct X with 2 elements");
  EXPECT_EQ(missing_field("name"), "missing field `name`");
  EXPECT_EQ(duplicate_field("name"), "duplicate field `name`");
}

}  // namespace

namespace {

TEST(Utf8, ValidityAndLossyText) {
  struct Case {
    std::string_view bytes;
    bool valid;
    std::string_view lossy;
  };
  // The number of replacements depends on where a sequence stops being possible. E2 82 could still
  // begin a character, so both bytes share one. After ED the next byte may be at most 9F, so A0
  // ends the sequence at once and all three bytes are replaced singly.
  const Case cases[] = {
      {"orders", true, "orders"},
      {"\xC3\xA9t\xC3\xA9", true, "\xC3\xA9t\xC3\xA9"},
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
      {"\xFF", false, "\xEF\xBF\xBD"},
      {"a\xFF\x80z", false, "a\xEF\xBF\xBD\xEF\xBF\xBDz"},        // each stray byte replaced
      {"\xE2\x82", false, "\xEF\xBF\xBD"},                         // one cut sequence, one replacement
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},             // overlong
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_utf8(c.bytes), c.valid) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(lossy_utf8(c.bytes), c.lossy) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(Utf8, CodePointsWrittenAndReadBack) {
  // These take one, two, three, four and four bytes; the last is the highest code point there is.
  for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) {
    std::string text;
    append_utf8(text, cp);
    std::size_t at = 0;
    EXPECT_EQ(next_code_point(text, at), cp);
    EXPECT_EQ(at, text.size());
  }
  for (std::string_view bad : {"\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\x80"}) {
    std::size_t at = 0;
    EXPECT_EQ(next_code_point(bad, at), std::nullopt) << testing::PrintToString(std::string(bad));
    // A failed decode leaves the position alone, so the caller chooses how far to skip.
    EXPECT_EQ(at, 0u);
  }
}

}  // namespace
