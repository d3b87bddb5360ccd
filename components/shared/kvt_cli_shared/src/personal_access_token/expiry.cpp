/*
 * Turns the text of an expiry into an instant and formats instants and spans as text.
 * expiry_instant tries an RFC 3339 timestamp first and then a span, which a Cursor reads left to
 * right in ISO 8601 or friendly form and add_span adds to the current time. Calendar units are
 * applied first, to the civil date in the local zone, and the exact time units afterwards, to the
 * resulting instant. Both parsers rely on the order of the Unit enum, largest first, to refuse
 * repeated or misplaced units. Nanosecond totals use 128-bit integers, and results outside the
 * timestamp range come back as none.
 */
#include "kvt_cli_shared/personal_access_token/expiry.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "kvt_client_auth/auth/rfc3339.hpp"
#include "tracing/tracing.hpp"

namespace kvt::kvt_cli_shared {

namespace {

using namespace std::chrono;
// Nanosecond totals do not fit 64 bits: the limit of 631,107,417,600 seconds is about 6.3e20 ns,
// while int64_t ends near 9.2e18.
__extension__ typedef __int128 Wide;

constexpr std::string_view kTarget = "kvt_cli_shared::personal_access_token";

// Ordered from largest to smallest. The parsers compare these numbers to check the order of units,
// put walks them to spread a fraction, and they index the tables below, so all of these must
// change together.
enum Unit : int { Years, Months, Weeks, Days, Hours, Minutes, Seconds, Millis, Micros, Nanos, UnitCount };

// The largest magnitude of each unit, as far as any span within the timestamp range reaches.
constexpr std::array<std::int64_t, UnitCount> kLimits = {
    19'998, 239'976, 1'042'590, 7'304'484, 175'307'616, 10'518'456'960, 631'107'417'600,
    631'107'417'600'000, 631'107'417'600'000'000, INT64_MAX};
// The exact length of each time unit in nanoseconds.
constexpr std::array<std::int64_t, UnitCount> kNanos = {0, 0, 0, 0, 3'600'000'000'000, 60'000'000'000,
                                                        1'000'000'000, 1'000'000, 1'000, 1};

struct Names {
  Unit unit;
  std::array<std::string_view, 8> names;
};
// Names match exactly and in lower case. Unused places in a row are empty views, which the lookup
// has to pass over.
constexpr std::array<Names, UnitCount> kFriendly = {{
    {Years, {"years", "year", "yrs", "yr", "y"}},
    {Months, {"months", "month", "mos", "mo"}},
    {Weeks, {"weeks", "week", "wks", "wk", "w"}},
    {Days, {"days", "day", "d"}},
    {Hours, {"hours", "hour", "hrs", "hr", "h"}},
    {Minutes, {"minutes", "minute", "mins", "min", "m"}},
    {Seconds, {"seconds", "second", "secs", "sec", "s"}},
    {Millis, {"milliseconds", "millisecond", "msecs", "msec", "ms"}},
    {Micros, {"microseconds", "microsecond", "usecs", "\xc2\xb5secs", "usec", "\xc2\xb5sec", "us", "\xc2\xb5s"}},
    {Nanos, {"nanoseconds", "nanosecond", "nsecs", "nsec", "ns"}},
}};

// Gives access to a span's member by unit, so that the parsers and put can work with unit numbers.
// Nanos falls under the default.
std::int64_t& field(Span& s, Unit u) {
  switch (u) {
    case Years: return s.years;
    case Months: return s.months;
    case Weeks: return s.weeks;
    case Days: return s.days;
    case Hours: return s.hours;
    case Minutes: return s.minutes;
    case Seconds: return s.seconds;
    case Millis: return s.millis;
    case Micros: return s.micros;
    default: return s.nanos;
  }
}

// A number as written: its integer part and an optional fraction of up to nine digits.
struct Number {
  std::int64_t whole = 0;
  std::int64_t fraction = 0;  // nanoseconds of one unit, i.e. scaled to nine digits
  bool has_fraction = false;
};

// A reading position that moves forward over the text. A failed number() may leave it in the
// middle of the digits, so callers give up at that point instead of trying something else.
class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}
  [[nodiscard]] bool done() const { return at_ == s_.size(); }
  // The NUL returned at the end matches no character the parsers ask for, so take() fails there
  // without a check of its own.
  [[nodiscard]] char peek() const { return done() ? '\0' : s_[at_]; }
  void skip_spaces() {
    while (!done() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  bool take_word(std::string_view w) {
    if (s_.substr(at_).starts_with(w)) {
      at_ += w.size();
      return true;
    }
    return false;
  }
  // Reads digits with an optional fraction after a point or a comma: "1.5" gives whole 1 and
  // fraction 500,000,000. None when there is no leading digit, as in ".5", or when the whole part
  // grows too large.
  std::optional<Number> number() {
    std::size_t start = at_;
    Number n;
    while (!done() && s_[at_] >= '0' && s_[at_] <= '9') {
      // Checked before the step so that multiplying by ten and adding a digit up to 9 cannot
      // overflow.
      if (n.whole > (INT64_MAX - 9) / 10) return std::nullopt;
      n.whole = n.whole * 10 + (s_[at_++] - '0');
    }
    if (at_ == start) return std::nullopt;
    if (peek() == '.' || peek() == ',') {
      std::size_t mark = at_++;
      std::size_t digits = 0;
      while (!done() && s_[at_] >= '0' && s_[at_] <= '9') {
        // Digits after the ninth are consumed but dropped, so the fraction is cut off, not
        // rounded.
        if (digits < 9) n.fraction = n.fraction * 10 + (s_[at_] - '0');
        ++digits;
        ++at_;
      }
      if (digits == 0) {
        // In "2, " no digit follows the comma, so the position goes back to it and the number
        // stays whole.
        at_ = mark;  // a lone separator belongs to what follows
      } else {
        // Scales to nine digits: ".5" is read as 5 and multiplied by ten eight times.
        for (std::size_t k = digits; k < 9; ++k) n.fraction *= 10;
        n.has_fraction = true;
      }
    }
    return n;
  }
  // A run of letters (ASCII, or the micro sign).
  std::string_view letters() {
    std::size_t start = at_;
    while (!done()) {
      char c = s_[at_];
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        ++at_;
      } else if (s_.substr(at_).starts_with("\xc2\xb5")) {
        at_ += 2;
      } else {
        break;
      }
    }
    return s_.substr(start, at_ - start);
  }

 private:
  std::string_view s_;
  std::size_t at_ = 0;
};

// Puts `n` of `unit` into the span; a fraction goes to the smaller units. False when out of range.
bool put(Span& span, Unit unit, const Number& n) {
  // Keeps the later sums and products of units within their integer types.
  if (n.whole > kLimits[unit]) return false;
  field(span, unit) = n.whole;
  if (!n.has_fraction || n.fraction == 0) return true;
  // For 1.5 hours, 500,000,000 * 3.6e12 / 1e9 gives 1.8e12 ns, which the loop stores as 30
  // minutes. The product is too large for 64 bits. Callers refuse fractions on calendar units
  // beforehand: their length in kNanos is 0, and the loop would divide by it.
  Wide rest = static_cast<Wide>(n.fraction) * kNanos[unit] / 1'000'000'000;
  for (int u = unit + 1; u < UnitCount; ++u) {
    auto here = static_cast<std::int64_t>(rest / kNanos[u]);
    // Overwrites the smaller units. Nothing is lost, because units come in descending order and a
    // fraction is allowed on the last one only.
    field(span, static_cast<Unit>(u)) = here;
    rest -= static_cast<Wide>(here) * kNanos[u];
  }
  return true;
}

// Reads what follows the P; the span passed in already carries the sign. M means months before the
// T and minutes after it, so "P1M" and "PT1M" differ.
std::optional<Span> parse_iso(Cursor& c, Span span) {
  int last = -1;
  bool any = false;
  auto unit_for = [](char d, bool time) -> int {
    // Clearing this bit turns an ASCII lower-case letter into upper case: 'm' (0x6D) becomes 'M'
    // (0x4D).
    d = static_cast<char>(d & ~0x20);  // upper case
    if (!time) return d == 'Y' ? Years : d == 'M' ? Months : d == 'W' ? Weeks : d == 'D' ? Days : -1;
    return d == 'H' ? Hours : d == 'M' ? Minutes : d == 'S' ? Seconds : -1;
  };
  bool time = false;
  bool fraction_seen = false;
  while (!c.done()) {
    if (!time && (c.peek() == 'T' || c.peek() == 't')) {
      c.take(c.peek());
      time = true;
      if (c.done()) return std::nullopt;  // T needs a time unit
      continue;
    }
    if (fraction_seen) return std::nullopt;  // a fraction only on the last unit
    auto n = c.number();
    // A number must have a unit letter after it, so "P30" is refused.
    if (!n || c.done()) return std::nullopt;
    int u = unit_for(c.peek(), time);
    // Units must get strictly smaller: "P1D1Y" fails because Years (0) is not above Days (3), and
    // a repeated unit fails in the same way.
    if (u < 0 || u <= last) return std::nullopt;
    c.take(c.peek());
    // The length of a calendar unit varies, so a fraction of one has no exact value. Even "P1.0D"
    // is refused.
    if (n->has_fraction && !time) return std::nullopt;
    if (!put(span, static_cast<Unit>(u), *n)) return std::nullopt;
    fraction_seen = n->has_fraction;
    last = u;
    any = true;
  }
  // A bare "P" names no unit and is not a span.
  if (!any) return std::nullopt;
  return span;
}

// Reads number and unit pairs such as "1 year 6 months". signed_ tells that a sign was already
// read, which rules out a closing "ago".
std::optional<Span> parse_friendly(Cursor& c, Span span, bool signed_) {
  int last = -1;
  bool fraction_seen = false;
  bool any = false;
  for (;;) {
    c.skip_spaces();
    if (c.done()) break;
    // "3 days ago" makes the span negative. It needs at least one unit before it and nothing but
    // spaces after it. After an explicit sign the word is left in place, and the number expected
    // there fails.
    if (any && !signed_ && c.take_word("ago")) {
      c.skip_spaces();
      if (!c.done()) return std::nullopt;
      span.negative = true;
      break;
    }
    if (fraction_seen) return std::nullopt;
    auto n = c.number();
    if (!n) return std::nullopt;
    c.skip_spaces();
    std::string_view word = c.letters();
    int unit = -1;
    for (const auto& names : kFriendly) {
      for (std::string_view name : names.names) {
        // Skipping the empty places also keeps a number without a unit, as in "30", from matching
        // one of them.
        if (!name.empty() && name == word) unit = names.unit;
      }
    }
    if (unit < 0 || unit <= last) return std::nullopt;
    if (n->has_fraction && unit < Hours) return std::nullopt;
    if (!put(span, static_cast<Unit>(unit), *n)) return std::nullopt;
    fraction_seen = n->has_fraction;
    last = unit;
    any = true;
    c.skip_spaces();
    // One comma may follow a unit, as in "1 year, 6 months".
    c.take(',');
  }
  if (!any) return std::nullopt;
  return span;
}

// Days since the epoch of a civil date, with the day clamped to the month's length.
std::optional<std::int64_t> shifted_date(std::int64_t days, std::int64_t months, std::int64_t add_days) {
  year_month_day ymd{sys_days{std::chrono::days{days}}};
  // Counts months from year 0. For 31 January 2025 plus one month this is 2025 * 12 + 0 + 1 =
  // 24301, which gives year 2025 and month index 1, February.
  std::int64_t m = static_cast<std::int64_t>(static_cast<int>(ymd.year())) * 12 + (static_cast<unsigned>(ymd.month()) - 1) + months;
  // Rounds down for negative counts as well: -1 gives year -1 and month index 11, December, so the
  // index stays within 0 to 11.
  std::int64_t y = m >= 0 ? m / 12 : -((-m + 11) / 12);
  std::int64_t mi = m - y * 12;
  if (y < -9999 || y > 9999) return std::nullopt;
  year_month_day_last last{std::chrono::year(static_cast<int>(y)) / std::chrono::month(static_cast<unsigned>(mi + 1)) / std::chrono::last};
  // 31 January plus one month becomes 28 February, or 29 in a leap year. The days are added after
  // this, so one month and one day from 31 January 2025 is 1 March.
  unsigned d = std::min(static_cast<unsigned>(ymd.day()), static_cast<unsigned>(last.day()));
  year_month_day shifted{std::chrono::year(static_cast<int>(y)), std::chrono::month(static_cast<unsigned>(mi + 1)), std::chrono::day(d)};
  return sys_days(shifted).time_since_epoch().count() + add_days;
}

// Rounds toward negative infinity, where plain division rounds toward zero. Second -1 therefore
// belongs to day -1 and its time of day is 86399, not negative.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The instant of a civil time (seconds as if it were UTC) in the zone.
std::int64_t resolve(std::int64_t civil, OffsetAt offset_at) {
  // Takes the offsets a day before and a day after, on either side of a nearby change. An offset
  // is right if it is in force at the instant it leads to; without a change both candidates are
  // the same.
  std::int64_t before = offset_at(civil - 86400), after = offset_at(civil + 86400);
  std::int64_t t1 = civil - before, t2 = civil - after;
  bool ok1 = offset_at(t1) == before, ok2 = offset_at(t2) == after;
  if (ok1 && ok2) return std::min(t1, t2);  // a fold: the first occurrence
  if (ok1) return t1;
  if (ok2) return t2;
  // Example: clocks jump from 02:00 at UTC-5 to 03:00 at UTC-4. For 02:30 the candidates are 07:30
  // and 06:30 UTC, and neither has the offset it was made with. The first is returned and reads as
  // 03:30 local time.
  return civil - before;  // a gap: the offset before it, which lands after the gap
}

// Prints nine zero-padded digits and keeps the first ones: 120,000,000 with three digits gives
// ".120". nanos must be from 0 to 999,999,999.
void append_fraction(std::string& out, std::int64_t nanos, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, ".%09lld", static_cast<long long>(nanos));
  out.append(buf, static_cast<std::size_t>(1 + digits));
}

}  // namespace

std::string Span::text() const {
  std::string out = negative ? "-P" : "P";
  auto part = [&](std::int64_t v, char d) {
    if (v) out.append(std::to_string(v)).push_back(d);
  };
  part(years, 'Y');
  part(months, 'M');
  part(weeks, 'W');
  part(days, 'D');
  // The units below a second are joined and whole seconds carried over: 1500 milliseconds become 1
  // second and a fraction of 500,000,000, written as "1.5S". The milliseconds alone can exceed 64
  // bits once turned into nanoseconds.
  Wide sub = static_cast<Wide>(millis) * 1'000'000 + static_cast<Wide>(micros) * 1'000 + nanos;
  Wide secs = seconds + sub / 1'000'000'000;
  auto frac = static_cast<std::int64_t>(sub % 1'000'000'000);
  if (hours || minutes || secs || frac) {
    out.push_back('T');
    part(hours, 'H');
    part(minutes, 'M');
    if (secs || frac) {
      out.append(std::to_string(static_cast<long long>(secs)));
      if (frac) {
        std::string f;
        append_fraction(f, frac, 9);
        while (f.back() == '0') f.pop_back();
        out.append(f);
      }
      out.push_back('S');
    }
  } else if (out.size() <= 2) {
    // A length of at most 2 means that just "P" or "-P" was written, since one unit adds at least
    // two characters. A zero span thus becomes "PT0S".
    out.append("T0S");
  }
  return out;
}

// Trims the ends, takes an optional sign and lets the next letter choose the form. No friendly
// span starts with P, because those begin with a number.
std::optional<Span> parse_span(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
  Cursor c(text);
  Span span;
  bool signed_ = false;
  if (c.take('-')) {
    span.negative = true;
    signed_ = true;
  } else if (c.take('+')) {
    signed_ = true;
  }
  if (c.take('P') || c.take('p')) return parse_iso(c, span);
  return parse_friendly(c, span, signed_);
}

std::int64_t local_offset(std::int64_t unix_seconds) {
  auto t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  // An instant that cannot be converted is treated as UTC.
  if (localtime_r(&t, &tm) == nullptr) return 0;
  // Seconds east of UTC, with daylight saving time included when it is in force at that instant.
  return tm.tm_gmtoff;
}

std::optional<Timestamp> add_span(Timestamp now, const Span& span, OffsetAt offset_at) {
  std::int64_t sign = span.negative ? -1 : 1;
  std::int64_t seconds = now.seconds;
  // A span of time units skips the civil date. Across a clock change "24 hours" is therefore
  // exactly 86400 seconds, while "1 day" keeps the wall-clock time and may be an hour longer or
  // shorter.
  if (span.has_calendar_units()) {
    std::int64_t civil = now.seconds + offset_at(now.seconds);
    std::int64_t day = floor_div(civil, 86400);
    std::int64_t time_of_day = civil - day * 86400;
    auto shifted = shifted_date(day, sign * (span.years * 12 + span.months), sign * (span.weeks * 7 + span.days));
    // A coarse bound that keeps the conversion to seconds small; the precise range is checked at
    // the end.
    if (!shifted || *shifted < -4'000'000 || *shifted > 4'000'000) return std::nullopt;
    std::int64_t new_civil = *shifted * 86400 + time_of_day;
    // When the units cancel out, the original instant is kept. Resolving it again could move a
    // time from the second pass of a fold to the first.
    if (new_civil != civil) seconds = resolve(new_civil, offset_at);
  }
  Wide exact = static_cast<Wide>(span.hours) * kNanos[Hours] + static_cast<Wide>(span.minutes) * kNanos[Minutes] +
               static_cast<Wide>(span.seconds) * kNanos[Seconds] + static_cast<Wide>(span.millis) * kNanos[Millis] +
               static_cast<Wide>(span.micros) * kNanos[Micros] + span.nanos;
  // The sign covers the whole exact part, so a negative span subtracts hours and nanoseconds
  // alike.
  Wide total = static_cast<Wide>(seconds) * 1'000'000'000 + now.nanos + sign * exact;
  Wide lowest = static_cast<Wide>(kvt_client_auth::ALWAYS_EXPIRED.seconds) * 1'000'000'000;
  Wide highest = static_cast<Wide>(kvt_client_auth::NEVER_EXPIRES.seconds) * 1'000'000'000 + kvt_client_auth::NEVER_EXPIRES.nanos;
  if (total < lowest || total > highest) return std::nullopt;
  Wide s = total / 1'000'000'000, ns = total % 1'000'000'000;
  // Division rounds toward zero, so a total of -1 gives 0 seconds and -1 ns. Borrowing a second
  // makes it -1 and 999,999,999, which keeps nanos from being negative.
  if (ns < 0) {
    s -= 1;
    ns += 1'000'000'000;
  }
  return Timestamp{static_cast<std::int64_t>(s), static_cast<std::int32_t>(ns)};
}

std::optional<Timestamp> expiry_instant(std::string_view expires, const ExpiryOptions& options) {
  // A full timestamp is taken as it stands, without reading the clock or the zone.
  if (auto t = kvt_client_auth::parse_rfc3339(expires)) {
    if (tracing::enabled()) {
      tracing::event(tracing::Level::debug, kTarget, "expires has a timestamp of " + kvt_client_auth::format_utc_z(*t));
    }
    return t;
  }
  auto span = parse_span(expires);
  if (!span) return std::nullopt;
  if (tracing::enabled()) tracing::event(tracing::Level::debug, kTarget, "expires has a span of " + span->text());
  tzset();  // the zone as TZ names it now
  // The clock is read here, after the text has proved to be a span.
  return add_span(options.clock(), *span, options.offset_at);
}

std::string rfc3339_utc_offset(Timestamp t) {
  // Nanoseconds are set to zero so that the text ends right after the seconds; the fraction is
  // added below in its own format.
  std::string z = kvt_client_auth::format_utc_z(Timestamp{t.seconds, 0});
  z.pop_back();  // the "Z"
  if (t.nanos != 0) {
    // Picks the shortest of the three widths that loses nothing: 120,000,000 gives ".120",
    // 120,500,000 gives ".120500", and 1 gives ".000000001".
    int digits = t.nanos % 1'000'000 == 0 ? 3 : t.nanos % 1'000 == 0 ? 6 : 9;
    append_fraction(z, t.nanos, digits);
  }
  return z + "+00:00";
}

}  // namespace kvt::kvt_cli_shared
