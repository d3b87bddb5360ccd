#pragma once
// When a new personal access token expires: an RFC 3339 timestamp, or a span from now (an ISO 8601
// duration such as P30D, or a friendly one such as "30d", "2 weeks", "1 year 6 months") added in
// the local time zone: years, months, weeks and days move the civil date and keep the wall-clock
// time; hours and smaller units are exact durations.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kvt_client_auth/token_provider/token.hpp"

namespace kvt::kvt_cli_shared {

using kvt_client_auth::Timestamp;

struct Span {
  bool negative = false;
  std::int64_t years = 0, months = 0, weeks = 0, days = 0;
  // Exact time, split into units as written (a fraction goes to the smaller units).
  std::int64_t hours = 0, minutes = 0, seconds = 0, millis = 0, micros = 0, nanos = 0;

  [[nodiscard]] bool has_calendar_units() const { return years || months || weeks || days; }
  // ISO 8601: "P1Y6M", "PT12H", "-P30D", "PT1.5S", "PT0S".
  [[nodiscard]] std::string text() const;
  friend bool operator==(const Span&, const Span&) = default;
};

// An ISO 8601 duration (after an optional sign, a text beginning with P or p) or a friendly span.
[[nodiscard]] std::optional<Span> parse_span(std::string_view text);

// The local time zone: the offset from UTC, in seconds, in force at an instant. The system's zone
// (TZ) by default; tests give their own.
using OffsetAt = std::int64_t (*)(std::int64_t unix_seconds);
[[nodiscard]] std::int64_t local_offset(std::int64_t unix_seconds);

// `now` plus `span` as above; a civil time that does not exist (a gap) is taken after the gap, one
// that exists twice (a fold) at its first occurrence. None when the result leaves the range.
[[nodiscard]] std::optional<Timestamp> add_span(Timestamp now, const Span& span, OffsetAt offset_at = local_offset);

struct ExpiryOptions {
  Timestamp (*clock)() = kvt_client_auth::wall_clock_now;
  OffsetAt offset_at = local_offset;
};

// The instant a request's `expires` names, with the debug events "expires has a timestamp of ..."
// or "expires has a span of ..."; none when the text is neither or the instant is out of range.
[[nodiscard]] std::optional<Timestamp> expiry_instant(std::string_view expires, const ExpiryOptions& options = {});

// "2031-01-01T00:00:00+00:00", with ".123", ".123456" or ".123456789" when there is a fraction.
[[nodiscard]] std::string rfc3339_utc_offset(Timestamp t);

}  // namespace kvt::kvt_cli_shared
