#include "dp_api_client/models/uuid.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "result/try.hpp"

namespace kvt::dp_api_client::models {

namespace {

constexpr int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `c` at 1-based character position `at` of the whole text; only ASCII is shown as it is, so that
// the reason stays one readable line whatever the text holds.
std::string bad_character(char c, std::size_t at, std::string_view expected) {
  std::string out = "invalid character: expected ";
  out += expected;
  out += ", found ";
  if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) {
    out += '`';
    out += c;
    out += '`';
  } else {
    out += "a non-printable or non-ASCII byte";
  }
  out += " at ";
  out += std::to_string(at);
  return out;
}

// 32 digits, with hyphens after digits 8, 12, 16 and 20 when `hyphens` is set. `offset` is where
// `body` starts in the whole text, for the positions in the reasons.
result::Outcome<Uuid> parse_body(std::string_view body, bool hyphens, std::size_t offset) {
  Uuid out;
  std::size_t digit = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (hyphens && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (c != '-') return result::fail(result::Failure::exception(bad_character(c, offset + i + 1, "`-`")));
      continue;
    }
    const int v = hex_digit(c);
    if (v < 0) return result::fail(result::Failure::exception(bad_character(c, offset + i + 1, "a hexadecimal digit")));
    out.bytes[digit / 2] = static_cast<std::uint8_t>(out.bytes[digit / 2] | (digit % 2 == 0 ? v << 4 : v));
    ++digit;
  }
  return out;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// The high bit of each byte of `w` (all bytes below 0x80) that lies in [lo, hi].
constexpr std::uint64_t bytes_within(std::uint64_t w, unsigned lo, unsigned hi) {
  return (w + kOnes * (0x80 - lo)) & ~(w + kOnes * (0x7f - hi)) & kHighs;
}

// Eight hexadecimal digits, the first in the lowest byte, as four bytes in the low half, the first
// digit in the high nibble of the lowest byte; none when any byte is not a digit.
constexpr std::optional<std::uint32_t> hex_word(std::uint64_t w) {
  if ((w & kHighs) != 0) return std::nullopt;
  const std::uint64_t digit = bytes_within(w, '0', '9');
  const std::uint64_t letter = bytes_within(w | kOnes * 0x20, 'a', 'f');  // either case
  if ((digit | letter) != kHighs) return std::nullopt;
  // A digit's value is its low nibble; a letter's is its low nibble plus nine.
  std::uint64_t v = (w & kOnes * 0x0f) + (letter >> 7) * 9;
  v = (v << 4 | v >> 8) & 0x00ff00ff00ff00ffULL;  // pairs into the even bytes
  v = (v | v >> 8) & 0x0000ffff0000ffffULL;  // the even bytes side by side
  v = v | v >> 16;
  return static_cast<std::uint32_t>(v);
}

std::uint64_t load(std::string_view text, std::size_t at, std::size_t n) {
  std::uint64_t w = 0;
  std::memcpy(&w, text.data() + at, n);
  return w;
}

}  // namespace

// The hyphenated form as data products send it, decoded eight digits at a time; none when any
// byte is out of place, and the digit-by-digit reading then says which. `text` has 36 bytes.
std::optional<Uuid> parse_hyphenated(std::string_view text) {
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
  static_assert(std::endian::native == std::endian::little, "the digits are taken from the lowest byte up");
  const std::array<std::uint64_t, 4> words{
      load(text, 0, 8),
      load(text, 9, 4) | load(text, 14, 4) << 32,
      load(text, 19, 4) | load(text, 24, 4) << 32,
      load(text, 28, 8),
  };
  Uuid out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<std::uint32_t> bytes = hex_word(words[i]);
    if (!bytes) return std::nullopt;
    std::memcpy(out.bytes.data() + 4 * i, &*bytes, 4);
  }
  return out;
}

result::Outcome<Uuid> Uuid::parse(std::string_view text) {
  constexpr std::string_view urn = "urn:uuid:";
  if (text.size() == 36) {
    if (auto fast = parse_hyphenated(text)) return *fast;
  }
  switch (text.size()) {
    case 32: return parse_body(text, false, 0);
    case 36: return parse_body(text, true, 0);
    case 38:
      if (text.front() != '{') return result::fail(result::Failure::exception(bad_character(text.front(), 1, "`{`")));
      if (text.back() != '}') return result::fail(result::Failure::exception(bad_character(text.back(), 38, "`}`")));
      return parse_body(text.substr(1, 36), true, 1);
    case 45:
      if (text.substr(0, urn.size()) != urn) {
        return result::fail(result::Failure::exception("invalid prefix: expected `urn:uuid:` before a hyphenated UUID"));
      }
      return parse_body(text.substr(urn.size()), true, urn.size());
    default:
      return result::fail(result::Failure::exception("invalid length: expected 32 hexadecimal digits, or 36, 38 or 45 characters for the "
                             "hyphenated, braced or URN form, found " +
                             std::to_string(text.size())));
  }
}

std::string Uuid::text() const {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xf];
  }
  return out;
}

}  // namespace kvt::dp_api_client::models

namespace kvt::json {

namespace {

Result<dp_api_client::models::Uuid> from_string(std::string_view text) {
  auto uuid = dp_api_client::models::Uuid::parse(text);
  if (!uuid) return fail(Error::data("UUID parsing failed: " + uuid.error().text));
  return *uuid;
}

}  // namespace

Result<dp_api_client::models::Uuid> Codec<dp_api_client::models::Uuid>::read(TextReader& r) {
  KVT_TRY_ASSIGN(c, detail::start_of_value(r));
  if (c != '"') return fail(r.invalid_type(expecting));
  // Ids come in the hyphenated form: its 36 bytes between the quotes are hexadecimal digits and
  // hyphens, which no escape or multi-byte sequence can hold, so they are decoded in the text.
  if (const std::string_view rest = r.rest(); rest.size() >= 38 && rest[37] == '"') {
    if (auto uuid = dp_api_client::models::parse_hyphenated(rest.substr(1, 36))) {
      r.advance(38);
      return *uuid;
    }
  }
  r.eat();
  KVT_TRY_ASSIGN(s, r.parse_string());
  auto out = from_string(s);
  if (!out) return fail(r.fix(std::move(out.error())));
  return out;
}

Result<dp_api_client::models::Uuid> Codec<dp_api_client::models::Uuid>::read(const Value& v, Tree mode) {
  if (const json::String* s = v.as_string()) return from_string(*s);
  return fail(invalid_type_error(found(v, mode), expecting));
}

}  // namespace kvt::json
