#pragma once
// What a scalar reads as: plain scalars are resolved by the YAML 1.2 core schema (null, boolean,
// integer in decimal, 0x, 0o or 0b form, floating point with .inf and .nan), the standard tags
// !!null, !!bool, !!int and !!float force their reading, and everything else is text.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "decode/messages.hpp"
#include "result/failure.hpp"
#include "yaml/document.hpp"
#include "yaml/error.hpp"

namespace kvt::yaml {

struct Resolved {
  enum class Kind : std::uint8_t { Null, Bool, U64, I64, BigU, BigI, F64, Str };
  Kind kind = Kind::Str;
  bool b = false;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
  // BigU / BigI, the description of an integer beyond 64 bits: "integer `N` as u128" (or "as i128")
  // within 128 bits, "integer `N`" as written beyond.
  std::string big;
  std::string_view text;  // the scalar's text
};

bool is_null_word(std::string_view v);  // ~ null Null NULL
std::optional<bool> parse_bool(std::string_view v);
// A leading zero followed only by digits ("012", "-00"): text by the YAML 1.2 core schema.
bool digits_but_not_number(std::string_view v);
// Whether the text has the form of a number in the YAML 1.2 core schema, whatever its size: an
// integer (decimal, or 0x, 0o, 0b, each with an optional sign) or a floating-point number
// (including .inf and .nan). "1e309" and a 400-digit integer have it although no machine number
// holds them, and other readers take them as numbers.
bool has_number_form(std::string_view v);
std::optional<std::uint64_t> parse_unsigned(std::string_view v);
std::optional<std::int64_t> parse_negative(std::string_view v);
// A finite float or the YAML infinities and not-a-number; nothing for other text.
std::optional<double> parse_float(std::string_view v);
// A number with a fraction or an exponent too large for a double ("1e400", "-1e400"): the infinity
// it overflows to. Typed readers take such a number as text, while a free-form value reads it as
// that infinity (resolve_free_form).
std::optional<double> overflowing_float(std::string_view v);
// Whether the text has the form of an integer in the YAML 1.2 core schema, whatever its size:
// decimal digits (no leading zero), or 0x, 0o, 0b digits, with an optional sign.
bool has_integer_form(std::string_view v);

// The reading of an untagged plain scalar.
Resolved resolve_plain(std::string_view v);

// A scalar whose text does not fit the standard tag it carries ("!!int abc"). Only views: the
// scalar's text, valid as long as the event's text, and what the tag expects ("a boolean", "an
// integer", "a float", "null"), so that resolving costs no allocation until a message is wanted.
struct TagMismatch {
  std::string_view text;
  std::string_view expected;
};
// "invalid value: string \"abc\", expected an integer", as a bare reader message placed later by the
// node read it leaves.
[[nodiscard]] Error to_error(const TagMismatch& mismatch);
[[nodiscard]] result::Failure to_failure(const TagMismatch& mismatch);
// For readers: `if (!r) return fail(r.error());`.
inline std::unexpected<Error> fail(const TagMismatch& mismatch) { return fail(to_error(mismatch)); }

// The reading of a scalar event as its style and tag make it. `tagged_already` is set for the
// content of a tagged enumeration value, whose tag named the variant.
std::expected<Resolved, TagMismatch> resolve_scalar(const Document& doc, const Event& e, bool tagged_already);

// A plain text that is a number with a fraction or an exponent too large for a double becomes the
// infinity it overflows to (resolve_free_form).
void read_overflow_as_float(Resolved& r);

// The reading of a scalar in a free-form value (configurations, metadata, and any node read whole
// ahead of its type): as resolve_scalar, except that a plain number in float form too large for a
// double is the infinity it overflows to. Integers of any size stay integers (BigU, BigI beyond 64
// bits), and words such as inf or Infinity stay text.
inline std::expected<Resolved, TagMismatch> resolve_free_form(const Document& doc, const Event& e, bool tagged_already) {
  auto r = resolve_scalar(doc, e, tagged_already);
  // A number starts with a digit, '.', '+' or '-', all of which sort before the letters: names and
  // words, the common texts, go no further.
  if (r && r->kind == Resolved::Kind::Str && e.style == ScalarStyle::Plain && !r->text.empty() &&
      static_cast<unsigned char>(r->text.front()) < 'A' && (tagged_already || !Document::has_tag(e)))
    read_overflow_as_float(*r);
  return r;
}

// How a resolved scalar is described in messages.
decode::Found found_of(const Resolved& r);

// "invalid type: <node>, expected <expected>" for any event (collections as "sequence"/"map"); a
// scalar that fails its own tag gives that failure instead.
Error invalid_type_of(const Document& doc, const Event& e, std::string_view expected, bool tagged_already = false);

}  // namespace kvt::yaml
