#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "decode/bounded_quote.hpp"
#include "decode/terminal_text.hpp"

using namespace kvt::decode;

namespace {

TEST(TerminalSafe, EscapesWhatTerminalsActOn) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  const Case cases[] = {
      {"sales//orders-dev", "sales//orders-dev"},
      {"tab\tstays", "tab\tstays"},
      {"\x1b[2J\x1b]0;PWNED\x07\r", "\\x1b[2J\\x1b]0;PWNED\\x07\\x0d"},
      {std::string_view("nul\0end\n", 8), "nul\\x00end\\x0a"},
      {"del\x7f", "del\\x7f"},
      // C1 controls as their code points: CSI (U+009B) and the first and last of the range.
      {"\xc2\x9b" "31m \xc2\x80\xc2\x9f", "\\x9b31m \\x80\\x9f"},
      // Characters past the C1 range, and backslashes, are kept.
      {"caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x93\xa6 a\\x1b", "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x93\xa6 a\\x1b"},
      // Bytes that are not UTF-8 are shown one by one.
      {"bad\xff\x9b" "end\xe2\x82", "bad\\xff\\x9bend\\xe2\\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(terminal_safe(c.text), c.shown) << c.text;
}

TEST(BoundedQuote, QuotesAtMostTheLimitAndCountsTheRest) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string quoted;
  };
  const Case cases[] = {
      {"", 4, ""},
      {"abcd", 4, "abcd"},
      {"abcde", 4, "abcd... (1 more bytes)"},
      // The cut never splits a character: "\xe2\x82\xac" (the euro sign) starts at byte 3.
      {"abc\xe2\x82\xac", 4, "abc... (3 more bytes)"},
      {"abc\xe2\x82\xac", 5, "abc... (3 more bytes)"},
      {"abc\xe2\x82\xac", 6, "abc\xe2\x82\xac"},
      {"ab\xf0\x9f\x93\xa6z", 5, "ab... (5 more bytes)"},
      // Text that is not UTF-8 is cut at the limit when no character start lies near it.
      {"a\x80\x80\x80\x80\x80", 4, "a\x80\x80\x80... (2 more bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(bounded(c.text, c.limit), c.quoted) << c.text;
}

TEST(BoundedQuote, DefaultLimitIs64KiB) {
  std::string exactly(kQuotedTextLimit, 'x');
  EXPECT_EQ(bounded(exactly), exactly);
  std::string over(kQuotedTextLimit + 10, 'y');
  EXPECT_EQ(bounded(over), std::string(kQuotedTextLimit, 'y') + "... (10 more bytes)");
}

}  // namespace
