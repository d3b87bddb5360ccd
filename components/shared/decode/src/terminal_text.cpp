/*
 * Copies runs of printable ASCII and tabs whole, turns other ASCII bytes into `\x` escapes, and
 * hands bytes from 0x80 up to the UTF-8 decoder. `terminal_safe` gives `append_terminal_safe` a
 * fresh string; called directly, the latter adds to what `out` holds.
 */
#include "decode/terminal_text.hpp"

#include "decode/utf8.hpp"

namespace kvt::decode {

namespace {

void append_escape(std::string& out, unsigned value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[(value >> 4) & 0xf];
  out += kHex[value & 0xf];
}

bool plain_ascii(unsigned char c) { return (c >= 0x20 && c < 0x7f) || c == '\t'; }

}  // namespace

void append_terminal_safe(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // The run of bytes that are kept as they are goes in at once.
    std::size_t run = i;
    while (run < text.size() && plain_ascii(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text.substr(i, run - i));
    i = run;
    if (i == text.size()) break;
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      append_escape(out, c);
      ++i;
      continue;
    }
    std::size_t at = i;
    std::optional<char32_t> cp = next_code_point(text, at);
    // Only the first bad byte is consumed, so the next one gets its own decode: a cut E2 82 gives
    // `\xe2\x82`.
    if (!cp) {
      append_escape(out, c);
      ++i;
    } else if (*cp <= 0x9f) {
      // C2 9B is two bytes but one code point, hence one escape, `\x9b`.
      append_escape(out, static_cast<unsigned>(*cp));
      i = at;
    } else {
      out.append(text.substr(i, at - i));
      i = at;
    }
  }
}

std::string terminal_safe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_terminal_safe(out, text);
  return out;
}

}  // namespace kvt::decode
