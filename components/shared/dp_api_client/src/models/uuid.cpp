#include "dp_api_client/models/uuid.hpp"

#include <array>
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

// The value of each byte as a hexadecimal digit, 0xff for any other byte.
constexpr auto kHex = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(0xff);
  for (int c = 0; c < 256; ++c) {
    const int v = hex_digit(static_cast<char>(c));
    if (v >= 0) table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v);
  }
  return table;
}();

// The hyphenated form as data products send it, decoded a pair of digits at a time; none when any
// byte is out of place, and the digit-by-digit reading then says which.
std::optional<Uuid> parse_hyphenated(std::string_view text) {
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
  static constexpr std::array<std::uint8_t, 16> kStarts{0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
  Uuid out;
  unsigned bad = 0;
  for (std::size_t i = 0; i < kStarts.size(); ++i) {
    const std::uint8_t high = kHex[static_cast<unsigned char>(text[kStarts[i]])];
    const std::uint8_t low = kHex[static_cast<unsigned char>(text[kStarts[i] + 1])];
    bad |= high | low;
    out.bytes[i] = static_cast<std::uint8_t>(high << 4 | (low & 0xf));
  }
  if ((bad & 0xf0) != 0) return std::nullopt;
  return out;
}

}  // namespace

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
