#include "regex/pattern.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kvt::regex {
namespace {

constexpr std::string_view kCpu = "^[-+]?[0-9]+([mkMGTPE])?$";
constexpr std::string_view kDriverName = "^[a-zA-Z]([a-zA-Z0-9_.-]*(/[a-zA-Z0-9_.-]+)*)?$";
// The same language with possessive repeats: nothing to backtrack into, so no state per segment.
constexpr std::string_view kDriverNamePossessive = "^[a-zA-Z](?>[a-zA-Z0-9_.-]*+(?>/[a-zA-Z0-9_.-]++)*+)?$";

TEST(Pattern, AnchorsHoldAtTheVeryEndsOnly) {
  Pattern cpu(kCpu);
  ASSERT_TRUE(cpu.valid());
  struct Case {
    std::string text;
    bool matches;
  };
  const Case cases[] = {
      {"500m", true},   {"-1", true},          {"+1", true},       {"1E", true},   {"", false},
      {"1\n", false},   {"\n1", false},        {"1\nx", false},    {"x\n1", false}, {"1m\n", false},
      {"1K", false},    {"0.5", false},        {" 1", false},      {"1 ", false},
      {std::string("1\0", 2), false},          {"\xd9\xa1", false},  // ARABIC-INDIC DIGIT ONE
  };
  for (const auto& c : cases) EXPECT_EQ(cpu.search(c.text), c.matches) << '"' << c.text << '"';
}

TEST(Pattern, DriverNameSlashes) {
  for (std::string_view source : {kDriverName, kDriverNamePossessive}) {
    Pattern name(source);
    ASSERT_TRUE(name.valid());
    EXPECT_TRUE(name.search("a"));
    EXPECT_TRUE(name.search("kubernetes/compute"));
    EXPECT_TRUE(name.search("a.b-c_d/e/f"));
    EXPECT_TRUE(name.search("a-/b."));
    EXPECT_FALSE(name.search("a/"));
    EXPECT_FALSE(name.search("a//b"));
    EXPECT_FALSE(name.search("/a"));
    EXPECT_FALSE(name.search("1a"));
    EXPECT_FALSE(name.search("a/b\n"));
    EXPECT_FALSE(name.search("\xc3\xa9t\xc3\xa9"));  // letters beyond ASCII
  }
}

// A megabyte of text is decided without exhausting the stack or memory, whether it matches or not.
TEST(Pattern, LongTexts) {
  Pattern name(kDriverNamePossessive);
  Pattern cpu(kCpu);
  std::string segments = "a";
  while (segments.size() < (1u << 20)) segments += "/b";
  EXPECT_TRUE(name.search(segments));
  // The backtracking form would keep state per segment: past the engine's bounds it answers no
  // instead of growing without limit.
  EXPECT_FALSE(Pattern(kDriverName).search(segments));
  EXPECT_FALSE(name.search(segments + "/"));
  EXPECT_FALSE(name.search(segments + "//"));
  std::string digits(1u << 20, '7');
  EXPECT_TRUE(cpu.search(digits));
  EXPECT_FALSE(cpu.search(digits + "x"));
  EXPECT_FALSE(cpu.search(digits + "\n"));
}

TEST(Pattern, InvalidSourceMatchesNothing) {
  Pattern broken("([a-z");
  EXPECT_FALSE(broken.valid());
  EXPECT_FALSE(broken.search("abc"));
}

}  // namespace
}  // namespace kvt::regex
