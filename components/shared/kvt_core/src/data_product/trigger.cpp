/*
 * Reads millisecond timestamps from JSON and breaks them into calendar fields in UTC. Both codecs
 * take a number from their source and send it through one range check, whose bounds are computed
 * at compile time from calendar dates. The two calendar conversions are inverses that count years
 * from March, which puts the leap day at the end of the year.
 */
#include "kvt_core/data_product/trigger.hpp"

#include <string>

#include "result/try.hpp"

namespace kvt::kvt_core {

namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // gives -400 / 400 = -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 2 / 5 + 0 = 0, and 1 January gives 1532 / 5 + 0 =
  // 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so 584388
  // + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The representable dates: the years -262143 to 262142.
constexpr std::int64_t kMinMillis = days_from_civil(-262143, 1, 1) * kMillisPerDay;
// The first millisecond of the year after the last one, less one, so the whole final day is
// included.
constexpr std::int64_t kMaxMillis = days_from_civil(262143, 1, 1) * kMillisPerDay - 1;

constexpr std::string_view kExpecting = "a unix timestamp in milliseconds";

json::Error not_legal(std::string number) { return json::Error::data("value is not a legal timestamp: " + number); }

json::Result<UnixMillis> from_number(const json::Number& n) {
  switch (n.kind) {
    case json::Number::Kind::U64:
      // Compared as unsigned before the cast; a value above the signed range would otherwise turn
      // negative and pass as an early date.
      if (n.u > static_cast<std::uint64_t>(kMaxMillis)) return json::fail(not_legal(std::to_string(n.u)));
      return UnixMillis{static_cast<std::int64_t>(n.u)};
    case json::Number::Kind::I64:
      if (n.i < kMinMillis || n.i > kMaxMillis) return json::fail(not_legal(std::to_string(n.i)));
      return UnixMillis{n.i};
    // A floating-point number is refused by its type, whatever its value.
    case json::Number::Kind::F64: break;
  }
  return json::fail(json::invalid_type_error(n.found(), kExpecting));
}

}  // namespace

CivilTime civil_time(UnixMillis t) {
  // Floor division: -1 ms is 23:59:59.999 of the day before the epoch.
  std::int64_t days = t.ms / kMillisPerDay;
  std::int64_t rest = t.ms % kMillisPerDay;
  if (rest < 0) {
    rest += kMillisPerDay;
    --days;
  }
  // H. Hinnant's civil_from_days.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days so that 365 divides evenly. On the last day of an era,
  // 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // Month 0 is March, so 10 and 11 are January and February; the next line moves these two into
  // the following calendar year.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  const auto ms = static_cast<unsigned>(rest);
  return CivilTime{y, m, d, ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000};
}

}  // namespace kvt::kvt_core

namespace kvt::json {

using kvt_core::UnixMillis;

Result<UnixMillis> Codec<UnixMillis>::read(TextReader& r) {
  KVT_TRY_ASSIGN(n, detail::read_number(r, kvt_core::kExpecting));
  auto out = kvt_core::from_number(n);
  if (!out) return fail(r.fix(std::move(out.error())));
  return out;
}

Result<UnixMillis> Codec<UnixMillis>::read(const Value& v, Tree mode) {
  KVT_TRY_ASSIGN(n, detail::tree_number(v, mode, kvt_core::kExpecting));
  return kvt_core::from_number(n);
}

}  // namespace kvt::json
