// The in-place text: texts on both sides of the inline size, read from JSON text (plain, escaped,
// at the very end of the document, where no slack follows) and from a tree, then copied, moved
// and assigned, which must keep every byte and never share a heap text between two owners.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "json/inline_text.hpp"
#include "json/json.hpp"

using namespace kvt::json;

namespace {

std::string letters(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
  return out;
}

TEST(InlineText, ReadsEveryLengthFromTextAndTree) {
  for (std::size_t n : {0, 1, 15, 16, 20, 24, 30, 31, 32, 33, 100}) {
    const std::string text = letters(n);
    // Alone (the document ends right after the text) and followed by more bytes than the slack.
    for (const std::string& document : {"\"" + text + "\"", "[\"" + text + "\"," + std::string(40, ' ') + "1]"}) {
      SCOPED_TRACE(document);
      if (document[0] == '"') {
        auto read = from_text<InlineText>(document);
        ASSERT_TRUE(read) << read.error().message();
        EXPECT_EQ(read->view(), text);
      } else {
        auto read = from_text<std::pair<InlineText, int>>(document);
        ASSERT_TRUE(read) << read.error().message();
        EXPECT_EQ(read->first.view(), text);
      }
    }
    auto tree = from_value<InlineText>(Value(String(text)));
    ASSERT_TRUE(tree);
    EXPECT_EQ(*tree, text);
  }
}

TEST(InlineText, EscapesAndErrorsReadAsForAnyString) {
  auto escaped = from_text<InlineText>(R"("2026-12-17T02:00:00\u00e9\n\"Z")");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->view(), "2026-12-17T02:00:00\xc3\xa9\n\"Z");
  EXPECT_EQ(to_text(*escaped), R"("2026-12-17T02:00:00é\n\"Z")");

  struct Case {
    std::string text;
    std::string message;
  };
  for (const Case& c : {Case{"5", "invalid type: integer `5`, expected a string at line 1 column 1"},
                        Case{"\"abc", "EOF while parsing a string at line 1 column 4"},
                        Case{"null", "invalid type: null, expected a string at line 1 column 4"}}) {
    auto as_inline = from_text<InlineText>(c.text);
    auto as_string = from_text<std::string>(c.text);
    ASSERT_FALSE(as_inline);
    ASSERT_FALSE(as_string);
    EXPECT_EQ(as_inline.error().display(), c.message);
    EXPECT_EQ(as_inline.error().display(), as_string.error().display());
  }
}

TEST(InlineText, CopiesMovesAndAssignmentsKeepTheirOwnText) {
  for (std::size_t n : {3, 31, 32, 64}) {
    const std::string text = letters(n);
    InlineText a(text);
    InlineText copy(a);
    InlineText moved(std::move(a));
    EXPECT_EQ(copy, text);
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
    copy = InlineText("x");
    EXPECT_EQ(copy, "x");
    EXPECT_EQ(moved, text);
    InlineText other(letters(80));
    other = moved;
    EXPECT_EQ(other, text);
    InlineText& same = other;
    other = same;
    EXPECT_EQ(other, text);
    other.assign(other.view().substr(1));  // a part of its own text
    EXPECT_EQ(other, text.substr(1));
    other = std::move(moved);
    EXPECT_EQ(other, text);
    EXPECT_EQ(std::string(other), text);
  }
}

}  // namespace
