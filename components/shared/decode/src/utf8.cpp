#include "decode/utf8.hpp"

#include <cstdint>

namespace kvt::decode {

namespace {

// At `i`: the length of the valid UTF-8 sequence that starts there, or, when none does, the
// length of the invalid prefix that one replacement character stands for (as `valid` false).
// Overlong forms, surrogates and code points beyond U+10FFFF are invalid.
struct Step {
  std::size_t length;
  bool valid;
};

Step step_at(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t c = byte(i);
  if (c < 0x80) return {1, true};
  std::size_t n = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return {1, false};
  }
  std::size_t k = 1;
  for (; k < n && i + k < s.size(); ++k) {
    std::uint8_t b = byte(i + k);
    bool ok = k == 1 ? (b >= lo && b <= hi) : (b & 0xC0) == 0x80;
    if (!ok) break;
  }
  return {k, k == n};
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    Step st = step_at(bytes, i);
    if (!st.valid) return false;
    i += st.length;
  }
  return true;
}

std::optional<char32_t> next_code_point(std::string_view bytes, std::size_t& at) {
  Step st = step_at(bytes, at);
  if (!st.valid) return std::nullopt;
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[at + k]); };
  char32_t cp = st.length == 1 ? byte(0) : st.length == 2 ? byte(0) & 0x1F : st.length == 3 ? byte(0) & 0x0F : byte(0) & 0x07;
  for (std::size_t k = 1; k < st.length; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
  at += st.length;
  return cp;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    Step st = step_at(bytes, i);
    if (st.valid) {
      out.append(bytes.substr(i, st.length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += st.length;
  }
  return out;
}

}  // namespace kvt::decode
