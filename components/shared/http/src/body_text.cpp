/*
 * Turns the bytes of an HTTP body into UTF-8 text. A byte-order mark, where the caller lets it
 * decide, picks the decoding first; otherwise the charset parameter of the content type is looked
 * up by name and the matching decoder runs. Bytes that form no character become replacement
 * characters rather than an error, so there is no failure result to handle.
 */
#include "http/body_text.hpp"

#include <array>
#include <cstdint>

#include "decode/utf8.hpp"
#include "http/headers.hpp"

namespace kvt::http {

namespace {

enum class Charset { utf8, latin1, windows1252, utf16le, utf16be };

constexpr char32_t kReplacement = 0xFFFD;

// Both lists are tried before UTF-16, and a name that matches nothing, such as a misspelt one,
// falls through to UTF-8. ASCII labels share the Latin-1 decoder, so a stray byte above 0x7F still
// yields a character.
Charset charset_named(std::string_view name) {
  for (std::string_view latin1 : {"iso-8859-1", "iso_8859-1", "latin1", "l1", "us-ascii", "ascii"}) {
    if (same_name(name, latin1)) return Charset::latin1;
  }
  for (std::string_view cp1252 : {"windows-1252", "cp1252", "x-cp1252"}) {
    if (same_name(name, cp1252)) return Charset::windows1252;
  }
  // UTF-16 named without a byte order and with no byte-order mark is read little-endian, the order
  // of the machines this runs on.
  if (same_name(name, "utf-16le") || same_name(name, "utf-16")) return Charset::utf16le;
  if (same_name(name, "utf-16be")) return Charset::utf16be;
  return Charset::utf8;
}

// windows-1252's characters for 0x80..0x9F; its five unassigned bytes read as the C1 control of
// the same value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte gives exactly one code point, so nothing here can be malformed. Bytes from 0x80 up
// take two or three bytes in UTF-8, so the reserved size is only a starting point.
std::string single_byte(std::string_view body, Charset charset) {
  std::string out;
  out.reserve(body.size());
  for (char ch : body) {
    auto byte = static_cast<unsigned char>(ch);
    char32_t cp = byte;
    if (charset == Charset::windows1252 && byte >= 0x80 && byte < 0xA0) cp = kWindows1252High[byte - 0x80];
    decode::append_utf8(out, cp);
  }
  return out;
}

std::string utf16(std::string_view body, bool little_endian) {
  std::string out;
  out.reserve(body.size());
  // Reads two bytes, so callers must make sure that i + 1 is inside the body.
  auto unit_at = [&](std::size_t i) -> char16_t {
    auto a = static_cast<unsigned char>(body[i]), b = static_cast<unsigned char>(body[i + 1]);
    return static_cast<char16_t>(little_endian ? (b << 8) | a : (a << 8) | b);
  };
  std::size_t i = 0;
  for (; i + 1 < body.size(); i += 2) {
    char16_t unit = unit_at(i);
    // The low half occupies bytes i + 2 and i + 3, hence the bound. If no low half follows, only
    // this unit is replaced and the next one is read afresh.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < body.size()) {
      char16_t low = unit_at(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        decode::append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner is not a character.
    decode::append_utf8(out, unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit);
  }
  if (i < body.size()) decode::append_utf8(out, kReplacement);  // half a code unit at the end
  return out;
}

std::string decoded(std::string_view body, Charset charset) {
  switch (charset) {
    case Charset::latin1:
    case Charset::windows1252:
      return single_byte(body, charset);
    case Charset::utf16le:
      return utf16(body, true);
    case Charset::utf16be:
      return utf16(body, false);
    case Charset::utf8:
      break;
  }
  return decode::lossy_utf8(body);
}

}  // namespace

// The result is a view into `content_type` and lives no longer than it does. The first charset
// parameter with a value wins.
std::string_view charset_of(std::string_view content_type) {
  std::size_t semicolon = content_type.find(';');
  while (semicolon != std::string_view::npos) {
    std::string_view rest = content_type.substr(semicolon + 1);
    const std::size_t end = rest.find(';');
    std::string_view param = rest.substr(0, end);
    while (!param.empty() && (param.front() == ' ' || param.front() == '\t')) param.remove_prefix(1);
    if (param.size() > 8 && same_name(param.substr(0, 8), "charset=")) {
      std::string_view value = param.substr(8);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      // The size check keeps a lone quote from counting as both ends.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
    // `end` is relative to `rest`: in "a;b=1;charset=x" the step goes from 1 to 1 + 1 + 3 = 5.
    semicolon = end == std::string_view::npos ? end : semicolon + 1 + end;
  }
  return {};
}

std::string body_text(std::string_view body, std::string_view content_type, ByteOrderMark mark) {
  // A mark overrides the declared charset and is cut off before decoding; when it does not decide,
  // its bytes are decoded with the rest.
  if (mark == ByteOrderMark::decides) {
    if (body.starts_with("\xEF\xBB\xBF")) return decode::lossy_utf8(body.substr(3));
    if (body.starts_with("\xFF\xFE")) return utf16(body.substr(2), true);
    if (body.starts_with("\xFE\xFF")) return utf16(body.substr(2), false);
  }
  return decoded(body, charset_named(charset_of(content_type)));
}

}  // namespace kvt::http
