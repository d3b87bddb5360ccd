#pragma once
// UTF-8 as every component reads and writes it: whether bytes are UTF-8, how they read as text
// when they are not, one code point at a time, and how a code point is written.
//
// Invalid means what Python's codec calls invalid: overlong forms, surrogates and code points
// past U+10FFFF are refused, and a lossy reading replaces each maximal invalid subpart (a
// truncated sequence such as "\xE2\x82" is one subpart) with one U+FFFD.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvt::decode {

bool is_utf8(std::string_view bytes);

// The bytes as text, every maximal invalid subpart replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The code point of the valid sequence at `at`, moving `at` past it; none (and `at` unmoved)
// when the bytes there are not a valid sequence. `at` must lie inside `bytes`.
std::optional<char32_t> next_code_point(std::string_view bytes, std::size_t& at);

// Appends the UTF-8 form of a code point (at most U+10FFFF; surrogates are the caller's business).
inline void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace kvt::decode
