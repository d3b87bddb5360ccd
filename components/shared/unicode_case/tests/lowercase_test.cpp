#include <gtest/gtest.h>

#include "unicode_case/lowercase.hpp"

using kvt::unicode_case::to_lowercase;

TEST(Lowercase, AsciiAndNonAscii) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"LARGE_Utf8", "large_utf8"},
      {" Int64", " int64"},
      {"\xC3\x84PFEL", "\xC3\xA4pfel"},                    // Äpfel
      {"\xC4\xB0NT", "i\xCC\x87nt"},                       // İ becomes i and a combining dot
      {"\xE2\x84\xAA", "k"},                               // the Kelvin sign
      {"\xCE\x9F\xCE\xA3", "\xCE\xBF\xCF\x82"},            // ΟΣ: final sigma
      {"\xCE\xA3", "\xCF\x83"},                            // Σ alone is not word-final
      {"\xCE\x9F\xCE\xA3\xCE\x9F", "\xCE\xBF\xCF\x83\xCE\xBF"},  // ΟΣΟ: medial sigma
      {"\xCE\x9F\xCE\xA3.", "\xCE\xBF\xCF\x82."},          // '.' is case-ignorable after the sigma
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},            // Deseret, four bytes
      {"A\xFF" "B", "a\xFF" "b"},                          // a stray byte is kept
  };
  for (const Case& c : cases) EXPECT_EQ(to_lowercase(c.in), c.out) << c.in;
}
