#pragma once
// Sixteen bytes of text at a time: the tests behind the reader's hot scans (a key or short string up
// to its closing quote, a run of whitespace). SSE2 is part of every x86-64 processor, so the wheel
// needs no processor check; elsewhere the same masks are built a byte at a time.
//
// Each test takes exactly sixteen readable bytes and gives a mask with bit i set for byte i.
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvt::json::byte_scan {

inline constexpr int kWidth = 16;

// The bytes that end a run of plain string content: a quote, a backslash, a control character,
// and, when `high_bytes` is set, any byte of a multi-byte sequence (for text whose UTF-8 is checked).
inline std::uint32_t string_stops(const char* p, bool high_bytes) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
  // v <= 0x1f as unsigned bytes: the maximum with 0x1f is 0x1f itself.
  const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x1f)), _mm_set1_epi8(0x1f));
  auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), control)));
  if (high_bytes) mask |= static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  return mask;
#else
  std::uint32_t mask = 0;
  for (int i = 0; i < kWidth; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '"' || c == '\\' || c < 0x20 || (high_bytes && c >= 0x80)) mask |= std::uint32_t{1} << i;
  }
  return mask;
#endif
}

// The bytes that are not JSON whitespace (space, tab, line feed, carriage return).
inline std::uint32_t non_whitespace(const char* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i ws = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                  _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
  return ~static_cast<std::uint32_t>(_mm_movemask_epi8(ws)) & 0xffffu;
#else
  std::uint32_t mask = 0;
  for (int i = 0; i < kWidth; ++i) {
    const char c = p[i];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') mask |= std::uint32_t{1} << i;
  }
  return mask;
#endif
}

// The index of the lowest set bit of a non-zero mask.
inline int first(std::uint32_t mask) { return std::countr_zero(mask); }

}  // namespace kvt::json::byte_scan
