#pragma once
// The texts readers use to say what they found and what they expected. Every reader builds its
// messages here so that YAML, JSON and Python-value readers agree word for word.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kvt::decode {

// What a reader found where it expected something else.
struct Found {
  enum class Kind {
    Bool, Unsigned, Signed, Float, JsonFloat, Char, Str, Bytes, Unit, Null, Option, NewtypeStruct,
    Seq, Map, Enum, UnitVariant, NewtypeVariant, TupleVariant, StructVariant, Other
  };
  Kind kind;
  bool b = false;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
  std::string_view text;  // Str, Char (one character's UTF-8), Other

  static Found boolean(bool v) { return {Kind::Bool, v}; }
  static Found unsigned_integer(std::uint64_t v) { return {Kind::Unsigned, false, v}; }
  static Found signed_integer(std::int64_t v) { return {Kind::Signed, false, 0, v}; }
  static Found floating(double v) { return {Kind::Float, false, 0, 0, v}; }
  // A number met by a JSON reader: described in the form the JSON writer gives it ("1e20").
  static Found json_floating(double v) { return {Kind::JsonFloat, false, 0, 0, v}; }
  static Found str(std::string_view v) { return {Kind::Str, false, 0, 0, 0, v}; }
  static Found character(std::string_view v) { return {Kind::Char, false, 0, 0, 0, v}; }
  static Found other(std::string_view v) { return {Kind::Other, false, 0, 0, 0, v}; }
  static Found of(Kind k) { return {k}; }
};

// "unit value", "boolean `true`", "integer `7`", "floating point `1.5`", "string \"a\"", ...
std::string describe(const Found& found);

// Shortest round-trip digits, never an exponent, ".0" added when there is no decimal point;
// "inf", "-inf" and "NaN" for the non-finite values. The YAML readers' form.
std::string format_float(double value);

// Appends a finite double in the shortest form that reads back to the same value, laid out as the
// JSON writer lays it out: "1.0", "0.001", "1e16", "1.5e-7", "-0.0". Both the JSON writer and the
// JSON readers' descriptions use it, so a message quotes a number as the writer would print it.
void append_json_float(std::string& out, double value);

// A text as messages quote it: in double quotes, with \" \\ \n \r \t \0 escaped and other
// control characters as \u{hex} (lower-case hex digits, no leading zeros).
std::string debug_quoted(std::string_view text);

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> names);

std::string invalid_type(const Found& found, std::string_view expected);
std::string invalid_value(const Found& found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string unknown_variant(std::string_view variant, std::span<const std::string_view> expected);
std::string unknown_field(std::string_view field, std::span<const std::string_view> expected);
std::string missing_field(std::string_view field);
std::string duplicate_field(std::string_view field);
// "data did not match any variant of untagged enum X"
std::string no_untagged_variant(std::string_view type_name);

}  // namespace kvt::decode
