#pragma once
// Eight bytes at a time: the word tests that the reader's and the writer's string scans share.
#include <cstdint>

namespace kvt::json::swar {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// The high bit of each byte of `x` that is zero (and possibly of bytes above the first zero one).
constexpr std::uint64_t zero_bytes(std::uint64_t x) { return (x - kOnes) & ~x & kHighs; }

}  // namespace kvt::json::swar
