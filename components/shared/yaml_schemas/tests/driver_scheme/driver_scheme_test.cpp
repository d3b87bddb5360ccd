/*
 * Parses semantic versions and driver schemes and checks the parts, the printed text or the kind
 * of error. A scheme holds up to three parts separated by colons, namespace, name and version, and
 * the version part follows the rules tested first. Several faults in one scheme give one error, so
 * the order of the checks is part of the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "yaml_schemas/driver_scheme/driver_scheme.hpp"
#include "yaml_schemas/driver_scheme/semantic_version.hpp"

namespace kvt::yaml_schemas::driver_scheme {
namespace {

TEST(SemanticVersion, AcceptedTextsPrintBackUnchanged) {
  // A numeric pre-release part too long for 64 bits is accepted because pre-release stays text,
  // whereas major, minor and patch must fit in 64 bits. Build parts may have leading zeros, as in
  // 001.
  for (std::string_view text : {"0.0.0", "1.0.0", "10.20.30", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-0.3.7",
                                "1.0.0-x.7.z.92", "1.0.0-x-y-z.--", "1.0.0+001", "1.0.0+20130313144700",
                                "1.0.0-beta+exp.sha.5114f85", "1.0.0+21AF26D3----117B344092BD", "1.0.0-0A.is.legal",
                                "2.1.0-beta.1+build.5", "18446744073709551615.0.18446744073709551615",
                                "1.0.0-99999999999999999999999"}) {
    auto v = parse_semantic_version(text);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(v->text(), text);
  }
}

TEST(SemanticVersion, Parts) {
  // The first hyphen opens the pre-release and later ones belong to it, which gives rc.1-x.
  auto v = parse_semantic_version("2.10.3-rc.1-x+b.02");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 2u);
  EXPECT_EQ(v->minor, 10u);
  EXPECT_EQ(v->patch, 3u);
  EXPECT_EQ(v->pre_release, "rc.1-x");
  EXPECT_EQ(v->build, "b.02");
}

TEST(SemanticVersion, RefusedTexts) {
  for (std::string_view text :
       {"", "1", "1.0", "1.0.0.0", "v1.0.0", "01.0.0", "1.01.0", "1.0.01", "1.0.0-", "1.0.0+", "1.0.0-01",
        "1.0.0-alpha..1", "1.0.0-alpha.", "1.0.0+build..1", "1.0.0-al_pha", "1.0.0+b+c", " 1.0.0", "1.0.0 ",
        "1.0.0\n", "1..0", "1.0.", ".1.0", "a.b.c", "-1.0.0", "+1.0.0", "18446744073709551616.0.0",
        "1.99999999999999999999.0", "1.0.0-\xc3\xa9", "\xd9\xa1.0.0"}) {
    EXPECT_FALSE(parse_semantic_version(text)) << '"' << text << '"';
  }
}

TEST(DriverScheme, ChecksRunInOrderCountNameNamespaceVersion) {
  struct Case {
    std::string_view text;
    DriverSchemeError error;
  };
  // In 1a:2b:x all three parts are bad, yet the name 2b is reported; with b in its place the
  // namespace 1a is next.
  for (const Case& c : {Case{"1a:2b:3c:4d", DriverSchemeError::Format}, Case{"1a:2b:x", DriverSchemeError::Name},
                        Case{"1a:b:x", DriverSchemeError::Namespace}, Case{"a:b:x", DriverSchemeError::Version},
                        Case{"a:b::", DriverSchemeError::Format}, Case{":::", DriverSchemeError::Format}}) {
    auto s = parse_driver_scheme(c.text);
    ASSERT_FALSE(s) << c.text;
    EXPECT_EQ(s.error(), c.error) << c.text;
  }
}

TEST(DriverScheme, LongNamesAreDecided) {
  std::string name = "a";
  while (name.size() < (1u << 20)) name += "/b";
  auto ok = parse_driver_scheme("ns:" + name + ":1.0.0");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->name.size(), name.size());
  // Without a colon the whole text is taken as a name, so the error is Name and not Format, and it
  // shows only at the very end of a text of about a megabyte.
  auto bad = parse_driver_scheme(name + "//");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), DriverSchemeError::Name);
}

}  // namespace
}  // namespace kvt::yaml_schemas::driver_scheme
