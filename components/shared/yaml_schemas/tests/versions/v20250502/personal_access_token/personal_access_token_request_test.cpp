/*
 * Reads token requests from YAML or JSON text and checks the resulting fields or the exact error
 * text. read runs the request reader on the root node inside the document callback and carries its
 * result out through a captured optional; error_of reduces a failed read to its message. An expiry
 * ends up either as a point in time or as free text, and the last test pins the timestamp
 * spellings that parse_rfc3339 takes.
 */
#include <gtest/gtest.h>

#include <string>

#include "yaml/read.hpp"
#include "yaml_schemas/versions/v20250502/personal_access_token/personal_access_token_request.hpp"

namespace kvt::yaml_schemas::versions::v20250502::personal_access_token {
namespace {

using Read = std::expected<PersonalAccessTokenSpec, PersonalAccessTokenSpecError>;

// The request held by the root node of `text`, as the token operations hand it over.
Read read(std::string_view text) {
  // The request reader has its own error type, which the callback's yaml::Result cannot carry, so
  // the result leaves through this variable.
  std::optional<Read> out;
  auto doc = yaml::read_document(text, {}, [&](yaml::Cursor& c) -> yaml::Result<int> {
    out = read_personal_access_token_request(c);
    // Success is reported even when the request was refused; the document itself was readable, and
    // the refusal travels in out.
    return 0;
  });
  // Texts given to read must be well-formed YAML, so that the callback runs and fills out.
  EXPECT_TRUE(doc.has_value()) << text;
  return *out;
}

std::string error_of(std::string_view text) {
  auto r = read(text);
  EXPECT_FALSE(r.has_value()) << text;
  // The empty string lets a table go on to its next row after an unexpected success.
  return r ? std::string() : r.error().text();
}

TEST(PersonalAccessTokenSpec, NameAndExpiresOnly) {
  auto r = read("name: ci\nexpires: 30d\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "ci");
  // `30d` is no timestamp, so it is kept as text and expiry_time stays empty.
  EXPECT_EQ(r->expires.expiry_text, "30d");
  EXPECT_FALSE(r->expires.expiry_time);
  EXPECT_FALSE(r->description);
  EXPECT_FALSE(r->expired);
}

TEST(PersonalAccessTokenSpec, EveryKey) {
  // The quotes make `'42'` a string; the plain number is refused in the failure table. The unknown
  // key `owner` is skipped together with its nested value.
  auto r = read("description: for CI\nexpired: true\nexpires: '2026-01-31T13:00:00+01:00'\nname: '42'\nowner: {a: [1]}\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "42");
  EXPECT_EQ(r->description, "for CI");
  EXPECT_EQ(r->expired, true);
  ASSERT_TRUE(r->expires.expiry_time);
  using namespace std::chrono;
  // 13:00 at offset +01:00 is 12:00 UTC, the form in which the time is held.
  EXPECT_EQ(*r->expires.expiry_time, sys_days(2026y / January / 31) + 12h);
  EXPECT_FALSE(r->expires.expiry_text);
}

TEST(PersonalAccessTokenSpec, NullsAndTags) {
  // A null `expires` satisfies the requirement that the key be present, yet sets neither of its
  // two forms.
  auto r = read("name: !tag n\ndescription: ~\nexpired:\nexpires: null\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "n");
  EXPECT_FALSE(r->description);
  EXPECT_FALSE(r->expired);
  EXPECT_FALSE(r->expires.expiry_text);
  EXPECT_FALSE(r->expires.expiry_time);
  // Tags on the mapping, on a key and on a value are ignored, so the tagged timestamp is still
  // recognised.
  auto tagged = read("!request {name: n, !k expires: !when 2026-01-31T12:00:00Z}");
  ASSERT_TRUE(tagged);
  EXPECT_TRUE(tagged->expires.expiry_time);
  auto json = read(R"({"name": "n", "expires": "never", "expired": false})");
  ASSERT_TRUE(json);
  // An explicit false is a set value, distinct from the unset result that null gives above.
  EXPECT_EQ(json->expired, false);
}

// Type errors come up as the keys are read, before missing fields are looked for: `name: true`
// reports the boolean although `expires` is absent too. When both required keys are missing,
// `expires` is the one reported. A null or empty root behaves like an empty mapping.
TEST(PersonalAccessTokenSpec, Failures) {
  struct Case {
    std::string_view text, message;
  };
  const Case cases[] = {
      {"name: n\n", "missing field `expires`"},
      {"description: d\n", "missing field `expires`"},
      {"expires: 1d\n", "missing field `name`"},
      {"~\n", "missing field `expires`"},
      {"", "missing field `expires`"},
      {"{}", "missing field `expires`"},
      {"- name: n\n", "invalid type: sequence, expected struct PersonalAccessTokenSpec"},
      {"token\n", "invalid type: string \"token\", expected struct PersonalAccessTokenSpec"},
      {"5\n", "invalid type: integer `5`, expected struct PersonalAccessTokenSpec"},
      {"name: 42\nexpires: x\n", "invalid type: integer `42`, expected a string"},
      {"name: true\n", "invalid type: boolean `true`, expected a string"},
      {"name:\n", "invalid type: unit value, expected a string"},
      {"name: [n]\n", "invalid type: sequence, expected a string"},
      {"name: n\ndescription: true\n", "invalid type: boolean `true`, expected a string"},
      {"expired: yes\n", "invalid type: string \"yes\", expected a boolean"},
      {"expired: 1\n", "invalid type: integer `1`, expected a boolean"},
      {"1: x\n", "invalid type: integer `1`, expected field identifier"},
      {"~: x\n", "invalid type: unit value, expected field identifier"},
      {"1.5: x\n", "invalid type: floating point `1.5`, expected field identifier"},
      {"? [a]\n: x\n", "invalid type: sequence, expected field identifier"},
      {"name: a\n!x name: b\n", "duplicate field `name`"},
      {"expires: a\nexpires: b\n", "duplicate field `expires`"},
      {"expires: 5\n", "invalid type: integer `5`, expected struct PersonalAccessTokenSpecExpires"},
      {"expires: {at: x}\n", "invalid type: map, expected struct PersonalAccessTokenSpecExpires"},
      {"expires: [x]\n", "invalid type: sequence, expected struct PersonalAccessTokenSpecExpires"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.message) << c.text;
}


TEST(Rfc3339, Forms) {
  using namespace std::chrono;
  const auto noon = sys_days(2026y / January / 31) + 12h;
  EXPECT_EQ(parse_rfc3339("2026-01-31T12:00:00Z"), noon);
  EXPECT_EQ(parse_rfc3339("2026-01-31t12:00:00z"), noon);
  // 07:30 at offset -04:30 is 07:30 plus 4:30, which is 12:00 UTC.
  EXPECT_EQ(parse_rfc3339("2026-01-31 07:30:00-04:30"), noon);
  EXPECT_EQ(parse_rfc3339("2026-01-31T12:00:00.5Z"), noon + 500ms);
  // Ten fraction digits exceed nanoseconds; the tenth is cut off, leaving 123456789.
  EXPECT_EQ(parse_rfc3339("2026-01-31T12:00:00.1234567891Z"), noon + 123456789ns);
  // Refused are impossible dates and times, a missing offset, a point without digits, a one-digit
  // offset hour and a trailing space.
  for (std::string_view bad : {"", "2026-01-31", "2026-01-31T12:00:00", "2026-02-30T12:00:00Z", "2026-13-01T00:00:00Z",
                               "2026-01-31T24:00:00Z", "2026-01-31T12:60:00Z", "2026-01-31T12:00:00.Z",
                               "2026-01-31T12:00:00+1:00", "2026-01-31T12:00:00Z ", "30d", "2026/01/31T12:00:00Z"}) {
    EXPECT_FALSE(parse_rfc3339(bad)) << bad;
  }
}

}  // namespace
}  // namespace kvt::yaml_schemas::versions::v20250502::personal_access_token
