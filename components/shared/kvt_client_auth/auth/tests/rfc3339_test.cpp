// RFC 3339 texts of the token file.
#include <gtest/gtest.h>

#include "kvt_client_auth/auth/rfc3339.hpp"

namespace kvt::kvt_client_auth {
namespace {

TEST(Rfc3339, ReadsOffsetsAndFractions) {
  struct Case {
    std::string_view text;
    std::optional<Timestamp> t;
  };
  // The first four rows show one instant: 12:20:30 at +02:00 and 05:20:30 at -0500 are both
  // 10:20:30 UTC. Seconds may be left out and count as zero. Before 1970 the seconds round down
  // and the fraction counts forward, so half a second before the epoch is {-1, 500000000}.
  const Case cases[] = {
      {"2026-01-05T10:20:30Z", Timestamp{1767608430, 0}},
      {"2026-01-05t10:20:30.25z", Timestamp{1767608430, 250000000}},
      {"2026-01-05 12:20:30+02:00", Timestamp{1767608430, 0}},
      {"2026-01-05T05:20:30.123456789-0500", Timestamp{1767608430, 123456789}},
      {"2026-01-05T12:20+02", Timestamp{1767608400, 0}},
      {"1969-12-31T23:59:59.5Z", Timestamp{-1, 500000000}},
      {"2026-01-05T10:20:30", std::nullopt},  // the offset is required
      {"2026-01-05", std::nullopt},
      {"2026-02-30T00:00:00Z", std::nullopt},
      {"2026-01-05T24:00:00Z", std::nullopt},
      {"2026-01-05T10:20:30Z ", std::nullopt},
      {"2026-01-05T10:20:30.Z", std::nullopt},
      {"tomorrow", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_rfc3339(c.text), c.t) << c.text;
}

TEST(Rfc3339, WritesUtcWithTheShortestFraction) {
  EXPECT_EQ(format_utc_z({1767608430, 0}), "2026-01-05T10:20:30Z");
  EXPECT_EQ(format_utc_z({1767608430, 250000000}), "2026-01-05T10:20:30.25Z");
  EXPECT_EQ(format_utc_z({1767608430, 1}), "2026-01-05T10:20:30.000000001Z");
  EXPECT_EQ(format_utc_z({-1, 0}), "1969-12-31T23:59:59Z");
  EXPECT_EQ(format_utc_z(NEVER_EXPIRES), "9999-12-30T22:00:00.999999999Z");
  // This signed six-digit year is checked in writing only; the round trip below leaves it out.
  EXPECT_EQ(format_utc_z(ALWAYS_EXPIRED), "-009999-01-02T01:59:59Z");
  for (Timestamp t : {Timestamp{0, 0}, Timestamp{1767608430, 123000000}, NEVER_EXPIRES})
    EXPECT_EQ(parse_rfc3339(format_utc_z(t)), t);
}

TEST(Rfc3339, MillisecondCut) {
  EXPECT_EQ(truncate_to_millis({1767608430, 123900000}), (Timestamp{1767608430, 123000000}));
  // Its fraction of .999999999 survives the cut, so a later comparison with NEVER_EXPIRES still
  // holds.
  EXPECT_EQ(truncate_to_millis(NEVER_EXPIRES), NEVER_EXPIRES);
  // The cut goes to the earlier millisecond, also before 1970, since nanos count forward from the
  // second.
  EXPECT_EQ(truncate_to_millis({-1, 999999}), (Timestamp{-1, 0}));
}

}  // namespace
}  // namespace kvt::kvt_client_auth
