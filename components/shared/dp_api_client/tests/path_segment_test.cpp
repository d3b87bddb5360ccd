/*
 * Checks that path_segment turns a name into exactly one URL path segment, by percent-encoding or
 * by refusal, and that is_dot_segment knows the encoded spellings of the dot segments.
 */
#include "dp_api_client/path_segment.hpp"

#include <gtest/gtest.h>

namespace kvt::dp_api_client {
namespace {

TEST(PathSegment, ValidNamesAreUnchanged) {
  for (std::string_view name : {"orders", "sales-orders_v2", "a.b", "...", "x~y", "..a", "Orders9"}) {
    EXPECT_EQ(path_segment(name), std::string(name)) << name;
  }
}

// The percent sign is encoded too, so a name that already looks encoded decodes back to itself and
// not to dots. Encoding works on bytes: the two-byte letter gives two escapes.
TEST(PathSegment, NamesCannotRetargetTheRequest) {
  const struct {
    std::string_view name;
    std::string_view segment;
  } rows[] = {
      {"a/b", "a%2Fb"},       {"a?admin=1", "a%3Fadmin%3D1"}, {"a#frag", "a%23frag"},  {"../x", "..%2Fx"},
      {"a b", "a%20b"},       {"a+b", "a%2Bb"},               {"%2e%2e", "%252e%252e"}, {"\xc3\xa9", "%C3%A9"},
      {"a\\b", "a%5Cb"},      {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(path_segment(row.name), std::string(row.segment)) << row.name;
}

// Dots need no escape, so encoding cannot defuse these two names and they yield no value.
TEST(PathSegment, DotSegmentsAreRefusedInEverySpelling) {
  EXPECT_FALSE(path_segment(".").has_value());
  EXPECT_FALSE(path_segment("..").has_value());
  for (std::string_view segment : {".", "..", "%2e", "%2E.", ".%2e", "%2e%2E"}) {
    EXPECT_TRUE(is_dot_segment(segment)) << segment;
  }
  for (std::string_view name : {"...", ".a", "%2e%2e%2e", "%2f", ""}) EXPECT_FALSE(is_dot_segment(name)) << name;
}

}  // namespace
}  // namespace kvt::dp_api_client
