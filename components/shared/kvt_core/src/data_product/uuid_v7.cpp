#include "kvt_core/data_product/uuid_v7.hpp"

#include <sys/random.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>

namespace kvt::kvt_core {

namespace {

// The 74 bits after the time stamp (12 of rand_a, 62 of rand_b) serve as a counter within one
// millisecond: a new millisecond starts them at random, a repeated one adds one.
constexpr std::uint64_t kHighMask = (std::uint64_t{1} << 10) - 1;  // 74 bits = 10 high + 64 low

struct State {
  std::mutex lock;
  std::uint64_t ms = 0;
  std::uint64_t high = 0;  // the top 10 bits of the 74
  std::uint64_t low = 0;
  std::mt19937_64 fallback{std::random_device{}()};
};

State& state() {
  static State s;
  return s;
}

std::uint64_t random_word(State& s) {
  std::uint64_t w = 0;
  if (getrandom(&w, sizeof w, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof w)) return w;
  return s.fallback();
}

std::uint64_t now_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

std::string new_uuid_v7() {
  std::uint64_t ms, high, low;
  {
    State& s = state();
    std::lock_guard guard(s.lock);
    std::uint64_t now = now_ms();
    if (now > s.ms) {
      s.ms = now;
      // The top bit of the counter starts clear, leaving room to count up within the millisecond.
      s.high = random_word(s) & (kHighMask >> 1);
      s.low = random_word(s);
    } else if (++s.low == 0 && (s.high = (s.high + 1) & kHighMask) == 0) {
      // The counter ran over: borrow the next millisecond.
      ++s.ms;
    }
    ms = s.ms;
    high = s.high;
    low = s.low;
  }
  // rand_a: the 10 high counter bits and the 2 top bits of the low word; rand_b: its other 62.
  const std::uint64_t rand_a = (high << 2) | (low >> 62);
  const std::uint64_t rand_b = low & ((std::uint64_t{1} << 62) - 1);
  std::uint8_t bytes[16];
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<std::uint8_t>(ms >> (40 - 8 * i));
  bytes[6] = static_cast<std::uint8_t>(0x70 | (rand_a >> 8));
  bytes[7] = static_cast<std::uint8_t>(rand_a);
  bytes[8] = static_cast<std::uint8_t>(0x80 | (rand_b >> 56));
  for (int i = 9; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(rand_b >> (8 * (15 - i)));

  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0xF]);
  }
  return out;
}

}  // namespace kvt::kvt_core
