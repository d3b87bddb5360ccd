/*
 * Builds the texts of decode errors. `describe` words the value that was found, using
 * `format_float` for floats and `debug_quoted` for strings, and `invalid_type` and `invalid_value`
 * put that beside what was expected. The unknown-name messages list the accepted names through
 * `one_of`. Everything is returned as a new string, and no state is kept between calls.
 */
#include "decode_errors/messages.hpp"

#include <charconv>
#include <cmath>

namespace kvt::decode {

std::string format_float(double value) {
  // NaN and the infinities return early, because the ".0" added below to a text without a point
  // would give "inf.0".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Fixed notation can be long: the largest double has 309 digits before the point, and the
  // smallest need over 320 characters, so 400 leaves room for either with a sign.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string out(buffer, ec == std::errc() ? end : buffer);
  // Whole numbers come back without a point, so 20 turns into "20.0" and still reads as a float.
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

std::string debug_quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // The loop variable must be unsigned: as signed chars, bytes from 0x80 up would be negative,
  // pass the `< 0x20` test and be escaped, breaking up UTF-8 characters that are now copied
  // unchanged.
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
    // Here the text is the whole description, with no kind word or quotes around it.
    case K::Other: return std::string(found.text);
  }
  return {};
}

// Needs at least one name: an empty list would fall to the last branch and give just "one of ", so
// callers test for that first. One name gives `a`, two give `a` or `b`, and three give one of `a`,
// `b`, `c`.
std::string one_of(std::span<const std::string_view> names) {
  // Built with append: GCC 12 misreports `"`" + std::string(...)` chains under -Wrestrict.
  std::string out;
  auto quoted = [&out](std::string_view name) {
    out += '`';
    out.append(name);
    out += '`';
  };
  if (names.size() == 1) {
    quoted(names[0]);
  } else if (names.size() == 2) {
    quoted(names[0]);
    out += " or ";
    quoted(names[1]);
  } else {
    out = "one of ";
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out += ", ";
      quoted(names[i]);
    }
  }
  return out;
}

// `expected` goes in without quotes, so it should be a phrase that reads on, such as "a string".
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
  // `one_of` runs only when there are names to list.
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
