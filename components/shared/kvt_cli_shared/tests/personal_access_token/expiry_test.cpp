// Expiry texts: timestamps, ISO 8601 and friendly spans, added in a fixed time zone.
#include <gtest/gtest.h>

#include <ctime>

#include "kvt_cli_shared/personal_access_token/expiry.hpp"
#include "kvt_client_auth/auth/rfc3339.hpp"
#include "temp_home.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kvt_cli_shared {
namespace {

using kvt_client_auth::format_utc_z;
using kvt_client_auth::parse_rfc3339;

// Builds an expected Span from unit letters. Case matters: 'M' is months and 'm' minutes; 'l' is
// milliseconds, 'u' microseconds, and a letter without its own case sets nanoseconds. A repeated
// letter overwrites the earlier value instead of adding to it.
Span span(std::initializer_list<std::pair<char, std::int64_t>> parts, bool negative = false) {
  Span s;
  s.negative = negative;
  for (auto [u, v] : parts) {
    switch (u) {
      case 'Y': s.years = v; break;
      case 'M': s.months = v; break;
      case 'W': s.weeks = v; break;
      case 'D': s.days = v; break;
      case 'h': s.hours = v; break;
      case 'm': s.minutes = v; break;
      case 's': s.seconds = v; break;
      case 'l': s.millis = v; break;
      case 'u': s.micros = v; break;
      default: s.nanos = v; break;
    }
  }
  return s;
}

// Checks each text twice: the parts it parses into, and the ISO form those parts print as. The two
// can differ in shape: "250ms 3us" keeps 250 and 3 in separate fields but prints as one fraction,
// PT0.250003S, while "1.5h" is already split into 1 hour and 30 minutes by the parser.
TEST(Spans, ParseAndText) {
  struct Case {
    std::string_view text;
    Span span;
    std::string_view iso;
  };
  const Case cases[] = {
      {"30d", span({{'D', 30}}), "P30D"},
      {"P30D", span({{'D', 30}}), "P30D"},
      {"pt12h", span({{'h', 12}}), "PT12H"},
      {"2 weeks", span({{'W', 2}}), "P2W"},
      {"1 year 6 months", span({{'Y', 1}, {'M', 6}}), "P1Y6M"},
      {"1y, 2mo, 3w, 4d, 5h, 6m, 7s", span({{'Y', 1}, {'M', 2}, {'W', 3}, {'D', 4}, {'h', 5}, {'m', 6}, {'s', 7}}),
       "P1Y2M3W4DT5H6M7S"},
      {"1h30m", span({{'h', 1}, {'m', 30}}), "PT1H30M"},
      {"1.5h", span({{'h', 1}, {'m', 30}}), "PT1H30M"},
      {"-2 days", span({{'D', 2}}, true), "-P2D"},
      {"2 days ago", span({{'D', 2}}, true), "-P2D"},
      {"+P1Y2M3W4DT5H6M7.5S", span({{'Y', 1}, {'M', 2}, {'W', 3}, {'D', 4}, {'h', 5}, {'m', 6}, {'s', 7}, {'l', 500}}),
       "P1Y2M3W4DT5H6M7.5S"},
      {"250ms 3us", span({{'l', 250}, {'u', 3}}), "PT0.250003S"},
      {"0s", span({}), "PT0S"},
  };
  for (const auto& c : cases) {
    auto s = parse_span(c.text);
    ASSERT_TRUE(s) << c.text;
    EXPECT_EQ(*s, c.span) << c.text;
    EXPECT_EQ(s->text(), c.iso) << c.text;
  }
  // Refused forms include units out of descending order ("1d 1y"), a repeated unit, a fraction on
  // days or on a unit that is not the last ("1h 2.5m 3s"), two signs at once ("-1d ago"), a
  // designator without a number, and counts that are too large.
  for (std::string_view bad : {"", "tomorrow", "2031-01-01", "30", "d", "P", "PT", "P1H", "1d 1y", "1d 2d", "1.5d",
                               "P1.5D", "1h 2.5m 3s", "-1d ago", "1 fortnight", "99999999999999999999y", "20000y",
                               "P1Y2", "1d,,", "ago"}) {
    EXPECT_FALSE(parse_span(bad)) << bad;
  }
}

// A zone with daylight-saving time: CET (UTC+1) / CEST (UTC+2), changing on the last Sundays of
// March (02:00 -> 03:00) and October (03:00 -> 02:00).
class Berlin : public ::testing::Test {
 protected:
  // Members are constructed before SetUp runs, so tzset there already finds the Berlin zone in the
  // environment.
  kvt_client_auth::testing::ScopedEnv tz{{"TZ", "Europe/Berlin"}};
  void SetUp() override { tzset(); }
  void TearDown() override { tzset(); }
  // Gives "none" only when add_span refuses the sum; both inputs are expected to parse. That is
  // why 19998y serves as the out-of-range case: the parser takes it, whereas it refuses 20000y.
  static std::string add(std::string_view now, std::string_view s) {
    auto t = add_span(parse_rfc3339(now).value(), parse_span(s).value());
    return t ? format_utc_z(*t) : "none";
  }
};

// Days, weeks, months and years move the local date and keep the clock time, while hours count
// elapsed time. In October, 10:00Z is 12:00 CEST; one day later 12:00 is CET, or 11:00Z, so 25
// hours have passed. For "1d 1h" in March the day leads to 10:00Z and the hour then to 11:00Z.
TEST_F(Berlin, CalendarUnitsKeepTheWallClockTime) {
  struct Case {
    std::string_view now, span, result;
  };
  const Case cases[] = {
      // 12:00 CET on 2026-03-28 + 1 day is 12:00 CEST: 23 hours later.
      {"2026-03-28T11:00:00Z", "1d", "2026-03-29T10:00:00Z"},
      {"2026-03-28T11:00:00Z", "24h", "2026-03-29T11:00:00Z"},
      {"2026-10-24T10:00:00Z", "P1D", "2026-10-25T11:00:00Z"},
      {"2026-03-01T11:00:00Z", "30d", "2026-03-31T10:00:00Z"},
      {"2026-03-01T11:00:00Z", "1 month", "2026-04-01T10:00:00Z"},
      // Month ends clamp: Jan 31 + 1 month is Feb 28.
      {"2026-01-31T09:00:00Z", "1mo", "2026-02-28T09:00:00Z"},
      {"2028-02-29T09:00:00Z", "1y", "2029-02-28T09:00:00Z"},
      // Calendar units first, then exact time: 02:30 on the day of the gap does not exist.
      {"2026-03-28T01:30:00Z", "1d", "2026-03-29T01:30:00Z"},   // 02:30 CET -> 03:30 CEST, after the gap
      {"2026-10-24T00:30:00Z", "1d", "2026-10-25T00:30:00Z"},   // 02:30 twice: the first (CEST)
      {"2026-03-28T11:00:00Z", "1d 1h", "2026-03-29T11:00:00Z"},
      {"2026-05-01T10:00:00.123456789Z", "2 weeks", "2026-05-15T10:00:00.123456789Z"},
      {"2026-05-01T10:00:00Z", "-1 week", "2026-04-24T10:00:00Z"},
      // Out of the range of instants.
      {"2026-05-01T10:00:00Z", "19998y", "none"},
      {"9999-12-30T21:00:00Z", "2h", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(add(c.now, c.span), c.result) << c.now << " + " << c.span;
}

// 12:00 CET on the day before the clocks go forward, so that "1d" must come out as 23 hours and
// not 24.
Timestamp fixed_now() { return parse_rfc3339("2026-03-28T11:00:00Z").value(); }

TEST_F(Berlin, ExpiryTexts) {
  tracing::RecordingSink sink;
  // Only the clock is replaced. The remaining option keeps its default, under which spans follow
  // the fixture's Berlin zone.
  ExpiryOptions o{&fixed_now};
  EXPECT_EQ(format_utc_z(expiry_instant("2031-05-01T10:00:00+02:00", o).value()), "2031-05-01T08:00:00Z");
  // The traced timestamp is the instant normalised to UTC, not the text as given. One event per
  // call is expected.
  EXPECT_EQ(sink.events_with("expires has a timestamp of 2031-05-01T08:00:00Z").size(), 1u);
  EXPECT_EQ(format_utc_z(expiry_instant("1d", o).value()), "2026-03-29T10:00:00Z");
  EXPECT_EQ(sink.events_with("expires has a span of P1D").size(), 1u);
  EXPECT_EQ(sink.events_with("expires has a span of P1D")[0].target, "kvt_cli_shared::personal_access_token");
  // These fail at different steps: a date without a time and a time without an offset are not
  // accepted as timestamps, while "9999y" counted from 2026 leads past the last representable
  // year.
  for (std::string_view bad : {"tomorrow", "2031-01-01", "2031-01-01T00:00:00", "9999y"}) EXPECT_FALSE(expiry_instant(bad, o)) << bad;
}

// The fraction is written in groups of three digits, using as few groups as hold the value: none
// for 0, ".120" for 120000000 ns, ".120400" for 120400000 ns, and nine digits for 1 ns.
TEST(Rfc3339WithOffset, FractionDigits) {
  EXPECT_EQ(rfc3339_utc_offset({1924992000, 0}), "2031-01-01T00:00:00+00:00");
  EXPECT_EQ(rfc3339_utc_offset({1924992000, 120000000}), "2031-01-01T00:00:00.120+00:00");
  EXPECT_EQ(rfc3339_utc_offset({1924992000, 120400000}), "2031-01-01T00:00:00.120400+00:00");
  EXPECT_EQ(rfc3339_utc_offset({1924992000, 1}), "2031-01-01T00:00:00.000000001+00:00");
}

}  // namespace
}  // namespace kvt::kvt_cli_shared
