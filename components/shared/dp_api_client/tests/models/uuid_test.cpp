/*
 * Checks how Uuid reads text, both through Uuid::parse and from a JSON string. Two tables pin the
 * accepted forms and the exact error messages, a sweep tries each byte value at each digit place,
 * and the last case covers bytes outside ASCII. The tests share no state.
 */
#include "dp_api_client/models/uuid.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace kvt::dp_api_client::models {
namespace {

using testing::Case;

TEST(Uuid, ReadsTheFourStandardFormsInEitherCase) {
  // All five rows expect this lower-case hyphenated text, so the spelling that was read is not
  // kept.
  constexpr std::string_view want = "\"67e55044-10b1-426f-9247-bb680e5fe0c8\"";
  testing::expect_table<Uuid>([](std::string_view t) { return json::from_text<Uuid>(t); },
                              {
                                  {R"("67e55044-10b1-426f-9247-bb680e5fe0c8")", want},
                                  {R"("67E55044-10B1-426F-9247-BB680E5FE0C8")", want},
                                  {R"("67e5504410b1426f9247bb680e5fe0c8")", want},
                                  {R"("{67e55044-10b1-426f-9247-bb680e5fe0c8}")", want},
                                  {R"("urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8")", want},
                              });
}

TEST(Uuid, RefusesOtherTextsWithTheReason) {
  // Places in the messages count from 1 within the UUID text, while columns count the JSON text
  // with its quotes: the 36 characters of the first row end at column 38. A text of 38 characters
  // is taken as the braced form, so the parentheses fail for want of an opening brace.
  testing::expect_table<Uuid>(
      [](std::string_view t) { return json::from_text<Uuid>(t); },
      {
          {R"("67e55044-10b1-426f-9247-bb680e5fe0cz")",
           "error: UUID parsing failed: invalid character: expected a hexadecimal digit, found `z` at 36 at line 1 "
           "column 38"},
          {R"("67e55044x10b1-426f-9247-bb680e5fe0c8")",
           "error: UUID parsing failed: invalid character: expected `-`, found `x` at 9 at line 1 column 38"},
          {R"("67e5")",
           "error: UUID parsing failed: invalid length: expected 32 hexadecimal digits, or 36, 38 or 45 characters "
           "for the hyphenated, braced or URN form, found 4 at line 1 column 6"},
          {R"x("(67e55044-10b1-426f-9247-bb680e5fe0c8)")x",
           "error: UUID parsing failed: invalid character: expected `{`, found `(` at 1 at line 1 column 40"},
          {R"("urn:uuix:67e55044-10b1-426f-9247-bb680e5fe0c8")",
           "error: UUID parsing failed: invalid prefix: expected `urn:uuid:` before a hyphenated UUID at line 1 "
           "column 47"},
          {"7", "error: invalid type: integer `7`, expected a formatted UUID string at line 1 column 1"},
          {"null", "error: invalid type: null, expected a formatted UUID string at line 1 column 4"},
      });
}

// The hyphenated form is decoded eight digits at a time: every byte at every digit place must be
// taken exactly when it is a hexadecimal digit, with its value, read alone or from JSON text.
TEST(Uuid, EveryByteAtEveryDigitPlaceIsTakenOnlyAsAHexadecimalDigit) {
  const std::string zeros = "00000000-0000-0000-0000-000000000000";
  for (std::size_t at = 0; at < zeros.size(); ++at) {
    if (zeros[at] == '-') continue;
    // Subtracts the hyphens already passed: place 9 is digit 8, place 35 is digit 31.
    const std::size_t digit = at - (at > 8) - (at > 13) - (at > 18) - (at > 23);
    for (int byte = 0; byte < 256; ++byte) {
      std::string text = zeros;
      text[at] = static_cast<char>(byte);
      const char c = static_cast<char>(byte);
      const int value = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      auto alone = Uuid::parse(text);
      ASSERT_EQ(alone.has_value(), value >= 0) << "byte " << byte << " at " << at;
      if (value >= 0) {
        Uuid want;
        // Two digits share a byte, the even one in the high half: b at place 9 is digit 8 and
        // makes bytes[4] 0xb0; at place 10 it makes 0x0b. The comparison needs a new Uuid to be
        // all zero.
        want.bytes[digit / 2] = static_cast<std::uint8_t>(digit % 2 == 0 ? value << 4 : value);
        EXPECT_EQ(*alone, want) << "byte " << byte << " at " << at;
      }
      // These bytes cannot stand raw in a JSON string: control characters and the backslash need
      // escapes, a quote ends the string, and a lone byte from 0x80 up is not UTF-8.
      if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') continue;
      auto in_text = json::from_text<Uuid>("\"" + text + "\"");
      ASSERT_EQ(in_text.has_value(), value >= 0) << "byte " << byte << " at " << at;
      if (value >= 0) EXPECT_EQ(*in_text, *alone);
    }
  }
}

TEST(Uuid, NonAsciiBytesAreNamedNotCopied) {
  // The two bytes of one accented letter fill places 35 and 36, so the length is still right and
  // the first of them is what fails.
  auto got = Uuid::parse("67e55044-10b1-426f-9247-bb680e5fe0\xc3\xa9");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text, "invalid character: expected a hexadecimal digit, found a non-printable or non-ASCII byte at 35");
}

}  // namespace
}  // namespace kvt::dp_api_client::models
