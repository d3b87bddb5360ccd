#pragma once
// RFC 3339 timestamps of the token file and of token expiries.
#include <optional>
#include <string>
#include <string_view>

#include "kvt_client_auth/token_provider/token.hpp"

namespace kvt::kvt_client_auth {

// "2026-01-05T10:20:30Z", "2026-01-05T10:20:30.25Z": UTC, a fraction only when not zero, without
// trailing zeros. Years outside 0..9999 are written with a sign and six digits.
[[nodiscard]] std::string format_utc_z(Timestamp t);

// A date and time with a required UTC offset ("Z", "z", "+02:00", "-0530", "+02"), "T", "t" or a
// blank between them, seconds optional, up to nine digits of fraction. None when the text is not
// such a timestamp or names an instant outside the timestamp range.
[[nodiscard]] std::optional<Timestamp> parse_rfc3339(std::string_view text);

// Whole milliseconds (the rest of the nanoseconds dropped), clamped to the timestamp range.
[[nodiscard]] Timestamp truncate_to_millis(Timestamp t);

}  // namespace kvt::kvt_client_auth
