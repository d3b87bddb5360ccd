/*
 * Reads the wall clock, does the saturating arithmetic behind token expiries and formats provider
 * errors for diagnostics.
 */
#include "kvt_client_auth/token_provider/token.hpp"

#include <ctime>

namespace kvt::kvt_client_auth {

Timestamp wall_clock_now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return Timestamp{static_cast<std::int64_t>(ts.tv_sec), static_cast<std::int32_t>(ts.tv_nsec)};
}

Timestamp add_seconds(Timestamp t, std::uint64_t seconds) {
  // From 2^63 up the cast below would turn negative and move the time backwards.
  if (seconds >= (std::uint64_t{1} << 63)) return NEVER_EXPIRES;
  auto s = static_cast<std::int64_t>(seconds);
  // Compared by subtraction, since t.seconds + s could overflow.
  if (t.seconds > NEVER_EXPIRES.seconds - s) return NEVER_EXPIRES;
  return Timestamp{t.seconds + s, t.nanos};
}

Timestamp from_unix_millis(std::int64_t ms) {
  constexpr std::int64_t kLowest = ALWAYS_EXPIRED.seconds * 1000;
  constexpr std::int64_t kHighest = NEVER_EXPIRES.seconds * 1000;
  if (ms < kLowest) return ALWAYS_EXPIRED;
  if (ms > kHighest) return NEVER_EXPIRES;
  std::int64_t s = ms / 1000, rest = ms % 1000;
  // Division truncates towards zero, but nanos must not be negative: -1 ms gives 0 and -1,
  // corrected to second -1 and 999'000'000 ns.
  if (rest < 0) {
    s -= 1;
    rest += 1000;
  }
  return Timestamp{s, static_cast<std::int32_t>(rest * 1'000'000)};
}

std::string ProviderError::debug() const {
  std::string out = "ProviderError { text: \"" + text + "\"";
  if (!cause.empty()) out += ", cause: " + cause;
  return out + " }";
}

}  // namespace kvt::kvt_client_auth
