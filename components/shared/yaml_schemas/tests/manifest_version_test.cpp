/*
 * Checks which version texts check_manifest_version accepts, the exact refusals for others, and
 * how accepted values compare.
 */
#include <gtest/gtest.h>

#include "yaml_schemas/manifest_version.hpp"

using kvt::yaml_schemas::check_manifest_version;

namespace {

const std::string kPatternMessage = R"(doesn't match pattern "^\d+\.\d+\.\d+(?:-dev)?$")";

TEST(ManifestVersion, Accepted) {
  for (const char* text : {"1.0.0", "0.0.1", "01.002.3", "1.0.0-dev", "123456789012345678901234567890.0.0"}) {
    auto v = check_manifest_version(text);
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_EQ(v->text(), text);
  }
}

TEST(ManifestVersion, Refused) {
  EXPECT_EQ(kPatternMessage.size(), 48u);
  for (const char* text : {"1.0", "1.0.0.0", "v1.0.0", "1.0.0-DEV", "1.0.0-dev2", "1.0.0-beta", " 1.0.0", "1.0.0 ",
                           "1.0.0\n", "1..0", "1.0.", "-dev", "1.0.0-", "\xd9\xa1.0.0"}) {
    auto v = check_manifest_version(text);
    ASSERT_FALSE(v.has_value()) << text;
    EXPECT_EQ(v.error().text(), kPatternMessage) << text;
  }
  // Empty text is refused for its length, not with the pattern message.
  EXPECT_EQ(check_manifest_version("").error().text(), "shorter than 1 characters");
  // The explicit length 6 keeps the trailing NUL in the view; a plain C string would end before it
  // and be accepted.
  EXPECT_FALSE(check_manifest_version(std::string_view("1.0.0\0", 6)).has_value());
}

TEST(ManifestVersion, OrdersAsText) {
  // Compared character by character, '1' sorts before '9', so 1.10.0 is less than 1.9.0, and 1.0.0
  // comes before 1.0.0-dev because it is its prefix.
  auto a = *check_manifest_version("1.10.0");
  auto b = *check_manifest_version("1.9.0");
  auto c = *check_manifest_version("1.0.0");
  auto d = *check_manifest_version("1.0.0-dev");
  EXPECT_LT(a, b);
  EXPECT_LT(c, d);
  EXPECT_EQ(c, *check_manifest_version("1.0.0"));
}

}  // namespace
