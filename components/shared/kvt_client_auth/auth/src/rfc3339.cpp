/*
 * Converts between RFC 3339 text and a Timestamp of seconds since the Unix epoch plus nanoseconds.
 * Formatting writes UTC with a closing Z; parsing subtracts the text's offset, so both work on the
 * same UTC count. The parser moves one cursor through the text with digits and take, which advance
 * it only on a match, and returns nothing at a mismatch, an out-of-range field or leftover text.
 */
#include "kvt_client_auth/auth/rfc3339.hpp"

#include <chrono>
#include <cstdio>

namespace kvt::kvt_client_auth {

namespace {

using namespace std::chrono;

// Rounds down where C++ division rounds toward zero, which times before 1970 need: -1 second gives
// day -1 and a rest of 86399, so 1969-12-31T23:59:59.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Fixed-width decimal digits at `at`, advancing it.
std::optional<int> digits(std::string_view t, std::size_t& at, std::size_t count) {
  if (at + count > t.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  at += count;
  return v;
}

bool take(std::string_view t, std::size_t& at, char c) {
  if (at < t.size() && t[at] == c) {
    ++at;
    return true;
  }
  return false;
}

}  // namespace

std::string format_utc_z(Timestamp t) {
  std::int64_t days = floor_div(t.seconds, 86400);
  std::int64_t rest = t.seconds - days * 86400;
  year_month_day date{sys_days{std::chrono::days{days}}};
  int y = static_cast<int>(date.year());
  char buf[64];
  int n;
  // Other years get a sign and six digits, such as +012345, a form parse_rfc3339 does not read.
  if (y >= 0 && y <= 9999) {
    n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", y, static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                      static_cast<int>(rest % 60));
  } else {
    n = std::snprintf(buf, sizeof buf, "%c%06d-%02u-%02uT%02d:%02d:%02d", y < 0 ? '-' : '+', y < 0 ? -y : y,
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  }
  std::string out(buf, static_cast<std::size_t>(n));
  if (t.nanos != 0) {
    char frac[16];
    std::snprintf(frac, sizeof frac, ".%09d", t.nanos);
    // Trailing zeros are dropped: 120000000 gives ".12". As nanos is not zero, the loop stops at a
    // digit before it reaches the dot.
    std::string f(frac);
    while (f.back() == '0') f.pop_back();
    out.append(f);
  }
  out.push_back('Z');
  return out;
}

std::optional<Timestamp> parse_rfc3339(std::string_view t) {
  std::size_t at = 0;
  auto year = digits(t, at, 4);
  if (!year || !take(t, at, '-')) return std::nullopt;
  auto month = digits(t, at, 2);
  if (!month || !take(t, at, '-')) return std::nullopt;
  auto day = digits(t, at, 2);
  if (!day) return std::nullopt;
  if (!(take(t, at, 'T') || take(t, at, 't') || take(t, at, ' '))) return std::nullopt;
  auto hour = digits(t, at, 2);
  if (!hour || !take(t, at, ':')) return std::nullopt;
  auto minute = digits(t, at, 2);
  if (!minute) return std::nullopt;
  int second = 0;
  std::int32_t nanos = 0;
  // Seconds may be left out, as in 10:00Z; they then count as zero.
  if (take(t, at, ':')) {
    auto s = digits(t, at, 2);
    if (!s) return std::nullopt;
    second = *s;
    if (take(t, at, '.') || take(t, at, ',')) {
      // Reads at most nine digits, then scales to nanoseconds: ".5" is multiplied by ten eight
      // times, giving 500000000. A tenth digit stays unread and fails the offset check below.
      std::size_t start = at;
      while (at < t.size() && t[at] >= '0' && t[at] <= '9' && at - start < 9) nanos = nanos * 10 + (t[at++] - '0');
      if (at == start) return std::nullopt;
      for (std::size_t k = at - start; k < 9; ++k) nanos *= 10;
    }
  }
  // Building the date checks nothing; date.ok() below refuses 30 February or month 13.
  year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                      std::chrono::day(static_cast<unsigned>(*day))};
  // A leap second (60) is read as the last second of its minute.
  if (!date.ok() || *hour > 23 || *minute > 59 || second > 60) return std::nullopt;
  if (second == 60) second = 59;
  std::int64_t offset = 0;
  if (take(t, at, 'Z') || take(t, at, 'z')) {
  } else if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
    // Accepts +05:30, +0530 and +05.
    bool negative = t[at++] == '-';
    auto oh = digits(t, at, 2);
    if (!oh || *oh > 23) return std::nullopt;
    int om = 0;
    if (take(t, at, ':')) {
      auto m = digits(t, at, 2);
      if (!m) return std::nullopt;
      om = *m;
    } else if (at < t.size()) {
      auto m = digits(t, at, 2);
      if (!m) return std::nullopt;
      om = *m;
    }
    if (om > 59) return std::nullopt;
    offset = (*oh * 3600 + om * 60) * (negative ? -1 : 1);
  } else {
    return std::nullopt;
  }
  if (at != t.size()) return std::nullopt;
  // The offset is local time minus UTC, hence subtracted: 10:00+02:00 has offset 7200 and becomes
  // 08:00 UTC.
  std::int64_t secs = sys_days(date).time_since_epoch().count() * 86400 + *hour * 3600 + *minute * 60 + second - offset;
  Timestamp out{secs, nanos};
  // The two limits themselves are accepted.
  if (out < ALWAYS_EXPIRED || out > NEVER_EXPIRES) return std::nullopt;
  return out;
}

// With nanos counted forward from the second, this rounds to the earlier millisecond before 1970
// too: -2 s plus 500000000 ns is -1500 ms.
Timestamp truncate_to_millis(Timestamp t) {
  std::int64_t ms = t.seconds * 1000 + t.nanos / 1'000'000;
  return from_unix_millis(ms);
}

}  // namespace kvt::kvt_client_auth
