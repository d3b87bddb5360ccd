/*
 * Builds the wording of reader errors from a description of what was found and a text for what was
 * expected. describe turns a Found into words, which invalid_type and invalid_value wrap, while
 * unknown_variant and unknown_field list the accepted names through one_of. Both float writers
 * take the shortest digits from std::to_chars in scientific form and then place the decimal point
 * themselves, each by its own rules. No state is kept between calls.
 */
#include "decode/messages.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace kvt::decode {

std::string format_float(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The shortest digits that read back to the value, written out without an exponent:
  // 1.2345678901234568e29 is "123456789012345680000000000000.0", not its exact binary expansion.
  char buffer[32];
  // Scientific form always has one digit before the point and an exponent, so it can be split at
  // 'e'. The longest double takes 24 characters, which fits the buffer.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return {};
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exp_text = text.substr(e + 1);
  // from_chars accepts a minus sign but not a plus.
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  // For 1234.5 the text is "1.2345e+03": digits "12345", exponent 3, so four digits stand before
  // the point.
  const int point = exponent + 1;  // digits before the decimal point
  const int length = static_cast<int>(digits.size());
  // 0.00123 has digits "123" and point -2, giving "0." then "00" then "123".
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= length) {
    // 1500 has digits "15" and point 4, so two zeros are added: "1500.0". Zero also comes here and
    // gives "0.0".
    out += digits;
    out.append(static_cast<std::size_t>(point - length), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point), std::string::npos);
  }
  return out;
}

void append_json_float(std::string& out, double value) {
  // signbit also sees the sign of negative zero, which a comparison with 0 would miss.
  if (std::signbit(value)) out += '-';
  value = std::fabs(value);
  if (value == 0) {
    out += "0.0";
    return;
  }
  // Shortest round-trip digits d1.d2...dn and the decimal exponent e of d1.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  (void)ec;
  const char* e_pos = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(end - buf)));
  // The shortest form of a double has at most 17 significant digits.
  char digits[24];
  int length = 0;
  for (const char* p = buf; p < e_pos; ++p) {
    if (*p != '.') digits[length++] = *p;
  }
  int exponent = 0;
  std::from_chars(e_pos + (e_pos[1] == '+' ? 2 : 1), end, exponent);
  const int kk = exponent + 1;  // 10^(kk-1) <= value < 10^kk
  // The number of zeros needed after the digits; negative when the point falls inside or before
  // them.
  const int k = kk - length;
  // 1e15 has kk 16 and is written out in full, while 1e16 has kk 17 and falls through to the
  // exponent form.
  if (k >= 0 && kk <= 16) {
    out.append(digits, static_cast<std::size_t>(length));
    out.append(static_cast<std::size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    out.append(digits, static_cast<std::size_t>(kk));
    out += '.';
    out.append(digits + kk, static_cast<std::size_t>(length - kk));
  } else if (kk > -5 && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out.append(digits, static_cast<std::size_t>(length));
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out.append(digits + 1, static_cast<std::size_t>(length - 1));
    }
    out += 'e';
    // For 1.5e-7 kk is -6, so this writes "-7". A positive exponent gets no plus sign, and none is
    // padded with zeros.
    out += std::to_string(kk - 1);
  }
}

std::string debug_quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // Goes byte by byte as unsigned values, so bytes from 0x80 up reach the last branch and
  // multi-byte UTF-8 passes unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u{";
          if (c >= 0x10) out += kHex[c >> 4];
          out += kHex[c & 0xf];
          out += '}';
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string describe(const Found& found) {
  using K = Found::Kind;
  switch (found.kind) {
    case K::Bool: return found.b ? "boolean `true`" : "boolean `false`";
    case K::Unsigned: return "integer `" + std::to_string(found.u) + "`";
    case K::Signed: return "integer `" + std::to_string(found.i) + "`";
    case K::Float: return "floating point `" + format_float(found.f) + "`";
    // Differs from Float in layout: 1e20 reads "1e20" here and "100000000000000000000.0" there.
    case K::JsonFloat: {
      std::string out = "floating point `";
      append_json_float(out, found.f);
      return out + "`";
    }
    case K::Char: return "character `" + std::string(found.text) + "`";
    case K::Str: return "string " + debug_quoted(found.text);
    case K::Bytes: return "byte array";
    case K::Unit: return "unit value";
    case K::Null: return "null";
    case K::Option: return "Option value";
    case K::NewtypeStruct: return "newtype struct";
    case K::Seq: return "sequence";
    case K::Map: return "map";
    case K::Enum: return "enum";
    case K::UnitVariant: return "unit variant";
    case K::NewtypeVariant: return "newtype variant";
    case K::TupleVariant: return "tuple variant";
    case K::StructVariant: return "struct variant";
    // The caller's words are used as they are, without quotes or escaping.
    case K::Other: return std::string(found.text);
  }
  // Reached only when kind holds a value outside the enumeration.
  return {};
}

// An empty list would give a bare "one of ", so unknown_variant and unknown_field test for that
// before calling.
std::string one_of(std::span<const std::string_view> names) {
  auto quoted = [](std::string& out, std::string_view name) {
    out += '`';
    out.append(name);
    out += '`';
  };
  std::string out;
  if (names.size() == 1) {
    quoted(out, names[0]);
  } else if (names.size() == 2) {
    quoted(out, names[0]);
    out += " or ";
    quoted(out, names[1]);
  } else {
    out = "one of ";
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out += ", ";
      quoted(out, names[i]);
    }
  }
  return out;
}

std::string invalid_type(const Found& found, std::string_view expected) {
  return "invalid type: " + describe(found) + ", expected " + std::string(expected);
}

std::string invalid_value(const Found& found, std::string_view expected) {
  return "invalid value: " + describe(found) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string unknown_variant(std::string_view variant, std::span<const std::string_view> expected) {
  std::string out = "unknown variant `" + std::string(variant) + "`, ";
  out += expected.empty() ? "there are no variants" : "expected " + one_of(expected);
  return out;
}

std::string unknown_field(std::string_view field, std::span<const std::string_view> expected) {
  std::string out = "unknown field `" + std::string(field) + "`, ";
  out += expected.empty() ? "there are no fields" : "expected " + one_of(expected);
  return out;
}

std::string missing_field(std::string_view field) { return "missing field `" + std::string(field) + "`"; }

std::string duplicate_field(std::string_view field) { return "duplicate field `" + std::string(field) + "`"; }

std::string no_untagged_variant(std::string_view type_name) {
  return "data did not match any variant of untagged enum " + std::string(type_name);
}

}  // namespace kvt::decode
