#include "dp_api_client/models/uuid.hpp"

#include "result/try.hpp"

namespace kvt::dp_api_client::models {

namespace {

int hex_digit(char c) {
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
std::expected<Uuid, std::string> parse_body(std::string_view body, bool hyphens, std::size_t offset) {
  Uuid out;
  std::size_t digit = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (hyphens && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (c != '-') return std::unexpected(bad_character(c, offset + i + 1, "`-`"));
      continue;
    }
    const int v = hex_digit(c);
    if (v < 0) return std::unexpected(bad_character(c, offset + i + 1, "a hexadecimal digit"));
    out.bytes[digit / 2] = static_cast<std::uint8_t>(out.bytes[digit / 2] | (digit % 2 == 0 ? v << 4 : v));
    ++digit;
  }
  return out;
}

}  // namespace

std::expected<Uuid, std::string> Uuid::parse(std::string_view text) {
  constexpr std::string_view urn = "urn:uuid:";
  switch (text.size()) {
    case 32: return parse_body(text, false, 0);
    case 36: return parse_body(text, true, 0);
    case 38:
      if (text.front() != '{') return std::unexpected(bad_character(text.front(), 1, "`{`"));
      if (text.back() != '}') return std::unexpected(bad_character(text.back(), 38, "`}`"));
      return parse_body(text.substr(1, 36), true, 1);
    case 45:
      if (text.substr(0, urn.size()) != urn) {
        return std::unexpected("invalid prefix: expected `urn:uuid:` before a hyphenated UUID");
      }
      return parse_body(text.substr(urn.size()), true, urn.size());
    default:
      return std::unexpected("invalid length: expected 32 hexadecimal digits, or 36, 38 or 45 characters for the "
                             "hyphenated, braced or URN form, found " +
                             std::to_string(text.size()));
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
  if (!uuid) return fail(Error::data("UUID parsing failed: " + uuid.error()));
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
