/*
 * Pins down edge cases in reading: how Unix milliseconds become calendar fields, which timestamps
 * the JSON reader accepts, and which error wins when a contract context is wrong in several ways.
 * civil_time is also checked just outside the accepted range, since the refusal comes from the
 * JSON reader and not from the conversion. Errors are compared as exact text, so a changed word or
 * column fails a test.
 */
#include <gtest/gtest.h>
#include <tuple>

#include "kvt_core/data_product/execution_context.hpp"
#include "kvt_core/verification/contract_context.hpp"

namespace kvt::kvt_core {
namespace {

TEST(Timestamps, FloorDivisionAndCalendar) {
  struct Case {
    std::int64_t ms;
    CivilTime want;
  };
  // Times before 1970 need floor division: -1 is day -1 with 86399999 ms left, hence 23:59:59.999,
  // where truncation would give day 0 and a negative remainder. The last row is one millisecond
  // before year 1 and expects year 0.
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0}},
      {1500, {1970, 1, 1, 0, 0, 1, 500}},
      {-1, {1969, 12, 31, 23, 59, 59, 999}},
      {951782400000, {2000, 2, 29, 0, 0, 0, 0}},
      {253402300799999, {9999, 12, 31, 23, 59, 59, 999}},
      {-62135596800001, {0, 12, 31, 23, 59, 59, 999}},
  };
  for (const Case& c : cases) {
    CivilTime t = civil_time(UnixMillis{c.ms});
    EXPECT_EQ(t.year, c.want.year) << c.ms;
    EXPECT_EQ(t.month, c.want.month) << c.ms;
    EXPECT_EQ(t.day, c.want.day) << c.ms;
    EXPECT_EQ(t.hour, c.want.hour) << c.ms;
    EXPECT_EQ(t.minute, c.want.minute) << c.ms;
    EXPECT_EQ(t.second, c.want.second) << c.ms;
    EXPECT_EQ(t.millisecond, c.want.millisecond) << c.ms;
  }
}

TEST(Timestamps, RangeEndsAtTheRepresentableYears) {
  // 262142-12-31T23:59:59.999Z and -262143-01-01T00:00:00Z are the last legal instants.
  constexpr std::int64_t kMax = 8210266876799999;
  constexpr std::int64_t kMin = -8334601228800000;
  const auto last = civil_time(UnixMillis{kMax});
  const auto first = civil_time(UnixMillis{kMin});
  EXPECT_EQ(std::tuple(last.year, last.month, last.day, last.hour, last.millisecond), std::tuple(std::int64_t{262142}, 12u, 31u, 23u, 999u));
  EXPECT_EQ(std::tuple(first.year, first.month, first.day, first.hour, first.millisecond), std::tuple(std::int64_t{-262143}, 1u, 1u, 0u, 0u));
  // One day before the first instant is the last day of the year -262144: refused.
  EXPECT_EQ(civil_time(UnixMillis{kMin - 86'400'000}).year, -262144);
  for (std::int64_t ms : {kMax, kMin}) {
    EXPECT_TRUE(json::from_text<UnixMillis>(std::to_string(ms))) << ms;
  }
  auto above = json::from_text<UnixMillis>(std::to_string(kMax + 1));
  ASSERT_FALSE(above);
  // display() adds the position, here the last of the 16 digits; message() below leaves it out.
  EXPECT_EQ(above.error().display(), "value is not a legal timestamp: 8210266876800000 at line 1 column 16");
  auto below = json::from_text<UnixMillis>(std::to_string(kMin - 1));
  ASSERT_FALSE(below);
  EXPECT_EQ(below.error().message(), "value is not a legal timestamp: -8334601228800001");
  // This is 2^64 - 1: wrapped into a signed 64-bit integer it would become -1, a legal instant, so
  // it must be refused with its digits intact.
  auto huge = json::from_text<UnixMillis>("18446744073709551615");
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message(), "value is not a legal timestamp: 18446744073709551615");
}

// Errors of the verification keys wait for the end of the document, where a missing compute
// context wins over them; errors of the compute context and the secrets are placed where they are.
TEST(ContractContext, ErrorPrecedence) {
  struct Case {
    const char* json;
    const char* models;
    const char* want;
  };
  // Columns show when an error is raised: 14 and 76 are the closing braces of their documents,
  // while 13 is the 5 itself, reported before the missing compute_context is noticed. In the last
  // two rows the first text lacks compute_context too, yet the error in the models text is the one
  // returned.
  const Case cases[] = {
      {R"({"service": 1})", "[]", "missing field `compute_context` at line 1 column 14"},
      {R"({"service": 1, "compute_context": {"name": "n", "version": "v", "data": {}}})", "[]",
       "invalid type: integer `1`, expected struct ContextData at line 1 column 76"},
      {R"({"secrets": 5, "service": 1})", "[]", "invalid type: integer `5`, expected a sequence at line 1 column 13"},
      {"{}", "{}", "invalid type: map, expected a sequence at line 1 column 0"},
      {"{}", "[] x", "trailing characters at line 1 column 4"},
  };
  for (const Case& c : cases) {
    auto out = contract_context_from_json(c.json, c.models);
    ASSERT_FALSE(out) << c.json;
    EXPECT_EQ(out.error().display(), c.want) << c.json;
  }
}

}  // namespace
}  // namespace kvt::kvt_core
