/*
 * Decides which type and value the text of a YAML scalar has, and words the errors for one that
 * does not fit. For a scalar event, resolve_scalar lets a known tag force the type; without one,
 * plain text goes to resolve_plain and any other style stays text. resolve_plain tries null,
 * boolean, integer and float in that order and falls back to text. Integers are read as 128-bit
 * magnitudes and narrowed afterwards, so a number too large for 64 bits is still told apart from a
 * word. A float that overflows stays text until read_overflow_as_float turns it into an infinity.
 * The functions share no state.
 */
#include "yaml/scalar.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace kvt::yaml {

// Both run for nearly every plain scalar and optional value read: the length and the first byte
// turn away most texts before any comparison.
bool is_null_word(std::string_view v) {
  // An empty text is no null word here; resolve_plain tests for it separately.
  if (v.size() == 1) return v[0] == '~';
  return v.size() == 4 && (v[0] == 'n' || v[0] == 'N') && (v == "null" || v == "Null" || v == "NULL");
}

// Takes three spellings of each word; "tRUE", "yes" or "1" give nothing, which is different from
// false.
std::optional<bool> parse_bool(std::string_view v) {
  if (v.size() == 4 && (v[0] == 't' || v[0] == 'T')) {
    if (v == "true" || v == "True" || v == "TRUE") return true;
  } else if (v.size() == 5 && (v[0] == 'f' || v[0] == 'F')) {
    if (v == "false" || v == "False" || v == "FALSE") return false;
  }
  return std::nullopt;
}

// True for digits with a needless leading zero, signed or not: "012", "-012" and "00". "0" alone
// is a number, and "0.5" or "0x1f" fail at their first non-digit. The integer parsers and
// resolve_plain ask this so that such texts stay text instead of losing their zeros.
bool digits_but_not_number(std::string_view v) {
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) v.remove_prefix(1);
  if (v.size() <= 1 || v.front() != '0') return false;
  for (char c : v.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

namespace {

// An empty text is refused, which is what makes a bare "0x" or an exponent without digits fail in
// the callers.
bool all_of_digits(std::string_view v, int radix) {
  if (v.empty()) return false;
  for (char c : v) {
    // The comparison with the radix limits the decimal digits, so '8' fails for radix 8 and '2'
    // for radix 2; letters count for radix 16 alone.
    bool ok = (c >= '0' && c <= '9' && c - '0' < radix) ||
              (radix == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!ok) return false;
  }
  return true;
}

std::size_t leading_decimal_digits(std::string_view v) {
  std::size_t n = 0;
  while (n < v.size() && v[n] >= '0' && v[n] <= '9') ++n;
  return n;
}

}  // namespace

// Checks the notation without computing a value, so neither range nor leading zeros matter:
// "1e999" and "012" both have number form although resolve_plain makes text of them.
bool has_number_form(std::string_view v) {
  // Compared before the sign is removed, because .nan takes no sign while .inf below may have one.
  if (v == ".nan" || v == ".NaN" || v == ".NAN") return true;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) v.remove_prefix(1);
  if (v == ".inf" || v == ".Inf" || v == ".INF") return true;
  // The first element spells out its pair type because the bare braces after it cannot supply one
  // for the list.
  for (auto [prefix, radix] : {std::pair{std::string_view("0x"), 16}, {"0o", 8}, {"0b", 2}}) {
    // A prefix settles the answer: "0x" or "0b2" is not tried again as a decimal.
    if (v.starts_with(prefix)) return all_of_digits(v.substr(2), radix);
  }
  // ( "." digits+ | digits+ ( "." digits* )? ) ( [eE] [-+]? digits+ )?
  std::size_t whole = leading_decimal_digits(v);
  v.remove_prefix(whole);
  if (!v.empty() && v.front() == '.') {
    v.remove_prefix(1);
    std::size_t fraction = leading_decimal_digits(v);
    // A lone "." has digits on neither side; "1." and ".5" have them on one side and go on.
    if (whole == 0 && fraction == 0) return false;
    v.remove_prefix(fraction);
  } else if (whole == 0) {
    return false;
  }
  if (v.empty()) return true;
  if (v.front() != 'e' && v.front() != 'E') return false;
  v.remove_prefix(1);
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) v.remove_prefix(1);
  // What is left must be the exponent's digits, at least one: "1e5" passes, "1e" and "1e+" do not.
  return all_of_digits(v, 10);
}

namespace {

// __extension__ keeps the compiler from warning about the non-standard 128-bit type in pedantic
// builds.
__extension__ typedef unsigned __int128 u128;

// Letters go on past 'f', so 'g' is 16 and fails the caller's test against radix 16; 99 is above
// every radix used here.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Digits of `radix` only (no sign), into a 128-bit magnitude; nothing on overflow or bad digits.
std::optional<u128> parse_magnitude(std::string_view digits, int radix) {
  if (digits.empty()) return std::nullopt;
  u128 value = 0;
  const u128 max = ~u128(0);
  for (char c : digits) {
    int d = digit_value(c);
    if (d >= radix) return std::nullopt;
    // Tests before multiplying, since unsigned arithmetic would wrap silently. The largest value
    // ends in ...455: with ...45 read so far, a final 5 still satisfies the bound and a 6 does
    // not.
    if (value > (max - static_cast<u128>(d)) / static_cast<u128>(radix)) return std::nullopt;
    value = value * static_cast<u128>(radix) + static_cast<u128>(d);
  }
  return value;
}

// A non-negative integer in YAML notation ("+" allowed, 0x/0o/0b prefixes), as a 128-bit value.
std::optional<u128> parse_unsigned_wide(std::string_view scalar) {
  std::string_view v = scalar;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  for (auto [prefix, radix] : {std::pair{std::string_view("0x"), 16}, {"0o", 8}, {"0b", 2}}) {
    if (v.starts_with(prefix)) {
      std::string_view rest = v.substr(2);
      if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) return std::nullopt;
      // If this fails, control reaches the decimal parse below, which refuses the text at its
      // prefix letter.
      if (auto m = parse_magnitude(rest, radix)) return m;
    }
  }
  if (!v.empty() && (v.front() == '+' || v.front() == '-')) return std::nullopt;
  // Comes after the prefixes, so "0x001f" may have leading zeros while "012" may not. It gets the
  // whole scalar because it removes the sign itself.
  if (digits_but_not_number(scalar)) return std::nullopt;
  return parse_magnitude(v, 10);
}

// A negative integer ("-5", "-0x1f"), as its magnitude; "-0" counts as zero.
std::optional<u128> parse_negative_wide(std::string_view scalar) {
  if (scalar.empty() || scalar.front() != '-') return std::nullopt;
  std::string_view v = scalar.substr(1);
  for (auto [prefix, radix] : {std::pair{std::string_view("0x"), 16}, {"0o", 8}, {"0b", 2}}) {
    if (v.starts_with(prefix)) {
      std::string_view rest = v.substr(2);
      if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) return std::nullopt;
      if (auto m = parse_magnitude(rest, radix)) return m;
    }
  }
  if (digits_but_not_number(scalar)) return std::nullopt;
  if (!v.empty() && (v.front() == '+' || v.front() == '-')) return std::nullopt;
  return parse_magnitude(v, 10);
}

// Takes digits from the low end and puts each in front: 120 gives "0", "20", "120". Zero is
// handled first, as the loop would leave an empty string.
std::string u128_decimal(u128 v) {
  if (v == 0) return "0";
  std::string out;
  while (v != 0) {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return out;
}

// The grammar of a number written in float form: [sign] (digits[.[digits]][(e|E)[sign]digits] |
// .digits[(e|E)[sign]digits]). Words such as inf, Infinity or nan are no numbers: only the
// dotted .inf and .nan forms, which parse_float takes itself, name the special values.
bool float_syntax(std::string_view v) {
  // One index runs through the grammar, and the text matches only if it ends exactly at the end,
  // so "1.5x" and "1.0.0" are refused.
  size_t i = 0;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  size_t int_digits = 0, frac_digits = 0;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++int_digits;
  if (i < v.size() && v[i] == '.') {
    ++i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == v.size();
}

}  // namespace

// Reads 128 bits wide and then narrows: 18446744073709551615 is the last value taken, and a larger
// one gives nothing instead of wrapping.
std::optional<std::uint64_t> parse_unsigned(std::string_view v) {
  auto m = parse_unsigned_wide(v);
  if (!m || *m > std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  return static_cast<std::uint64_t>(*m);
}

std::optional<std::int64_t> parse_negative(std::string_view v) {
  auto m = parse_negative_wide(v);
  if (!m || *m > (static_cast<u128>(1) << 63)) return std::nullopt;
  // The magnitude 2^63 has no positive int64_t, so the negation below cannot produce the minimum;
  // "-9223372036854775808" is answered here.
  if (*m == (static_cast<u128>(1) << 63)) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(*m);
}

namespace {

// The value of a number in float syntax (no leading '+'): a too large one is infinite, a too
// small one zero; nothing for malformed text.
std::optional<double> float_syntax_value(std::string_view unpositive) {
  // from_chars would itself accept "inf" and "nan", so the grammar is checked first.
  if (!float_syntax(unpositive)) return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(unpositive.data(), unpositive.data() + unpositive.size(), value);
  std::string_view digits = unpositive;
  bool negative = !digits.empty() && digits.front() == '-';
  // from_chars reports too large and too small with the same error and leaves the value untouched,
  // so the decimal position of the first nonzero digit decides. "1e400" gives 1 + 400 = 401, above
  // zero, hence infinity; "0.001e-400" gives -2 - 400 = -402, hence zero.
  if (ec == std::errc::result_out_of_range) {
    if (negative) digits.remove_prefix(1);
    long exponent = 0;
    size_t e = digits.find_first_of("eE");
    if (e != std::string_view::npos) {
      std::string_view ex = digits.substr(e + 1);
      bool neg_ex = !ex.empty() && ex.front() == '-';
      if (!ex.empty() && (ex.front() == '-' || ex.front() == '+')) ex.remove_prefix(1);
      // The cap keeps a very long exponent from overflowing: the product never gets past 100000 *
      // 10 + 9 before it is cut back.
      for (char c : ex) exponent = std::min<long>(exponent * 10 + (c - '0'), 100000);
      if (neg_ex) exponent = -exponent;
      digits = digits.substr(0, e);
    }
    size_t dot = digits.find('.');
    std::string_view int_part = digits.substr(0, dot);
    size_t lead = int_part.find_first_not_of('0');
    // Counts the whole digits after leading zeros: "0012.5" gives 2.
    long magnitude = lead == std::string_view::npos ? 0 : static_cast<long>(int_part.size() - lead);
    if (magnitude == 0 && dot != std::string_view::npos) {
      std::string_view frac = digits.substr(dot + 1);
      size_t nz = frac.find_first_not_of('0');
      // Zeros right after the point count downwards. A text of zeros alone gets -100000, which
      // even the capped exponent can only raise to 0, so the result is still zero.
      magnitude = nz == std::string_view::npos ? -100000 : -static_cast<long>(nz);
    }
    const double limit = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    // The sign is kept for zero too: "-1e-400" becomes -0.0.
    return negative ? -limit : limit;
  }
  if (ec != std::errc() || ptr != unpositive.data() + unpositive.size()) return std::nullopt;
  return value;
}

std::string_view without_plus(std::string_view scalar) {
  if (!scalar.empty() && scalar.front() == '+') scalar.remove_prefix(1);
  return scalar;
}

}  // namespace

std::optional<double> parse_float(std::string_view scalar) {
  std::string_view unpositive = without_plus(scalar);
  // The grammar check accepts a sign of its own, so without this "+-1.5" would be read as -1.5.
  if (unpositive.size() < scalar.size() && !unpositive.empty() && (unpositive.front() == '+' || unpositive.front() == '-'))
    return std::nullopt;
  if (unpositive == ".inf" || unpositive == ".Inf" || unpositive == ".INF") return std::numeric_limits<double>::infinity();
  if (scalar == "-.inf" || scalar == "-.Inf" || scalar == "-.INF") return -std::numeric_limits<double>::infinity();
  // Compares the whole scalar, not the text without its plus, so "+.nan" is no float while "+.inf"
  // is.
  if (scalar == ".nan" || scalar == ".NaN" || scalar == ".NAN") return std::numeric_limits<double>::quiet_NaN();
  // Too large is infinite, which only the words above name: such a number is no float here.
  auto value = float_syntax_value(unpositive);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// Answers for the numbers that parse_float refuses for their size: "1e400" gives infinity and
// "-1e400" minus infinity, while "1e5" and the word ".inf" give nothing.
std::optional<double> overflowing_float(std::string_view scalar) {
  // Every text of a free-form value comes here: names and words, which start with a letter, are
  // turned away at their first byte.
  if (scalar.empty()) return std::nullopt;
  if (char c = scalar.front(); !((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-')) return std::nullopt;
  std::string_view unpositive = without_plus(scalar);
  if (unpositive.size() < scalar.size() && !unpositive.empty() && (unpositive.front() == '+' || unpositive.front() == '-'))
    return std::nullopt;
  // Only a fraction or an exponent makes a number a float: digits alone are an integer, however many.
  if (unpositive.find_first_of(".eE") == std::string_view::npos) return std::nullopt;
  // Hexadecimal text such as "0x1e5" gets past the search for an 'e' and is turned away by the
  // grammar here.
  auto value = float_syntax_value(unpositive);
  if (!value || !std::isinf(*value)) return std::nullopt;
  return value;
}

// Looks at the notation alone, with no limit on length, which lets resolve_plain recognize
// integers that overflow the 128-bit parsers.
bool has_integer_form(std::string_view v) {
  if (digits_but_not_number(v)) return false;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) v.remove_prefix(1);
  for (auto [prefix, radix] : {std::pair{std::string_view("0x"), 16}, {"0o", 8}, {"0b", 2}}) {
    if (v.starts_with(prefix)) return all_of_digits(v.substr(2), radix);
  }
  return all_of_digits(v, 10);
}

// The order of the tests matters: integers come before floats because the float syntax also
// accepts bare digits, and "12" would otherwise become 12.0.
Resolved resolve_plain(std::string_view v) {
  Resolved r;
  r.text = v;
  // An empty text is null, and its early return is what makes the calls to v.front() below valid.
  if (v.empty() || is_null_word(v)) {
    r.kind = Resolved::Kind::Null;
    return r;
  }
  if (auto b = parse_bool(v)) {
    r.kind = Resolved::Kind::Bool;
    r.b = *b;
    return r;
  }
  // No number of any notation starts with a letter ("inf" and "nan" without their dot are text
  // too): names and words, the most common plain scalars, are text without trying each form.
  if (char c = v.front(); (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    r.kind = Resolved::Kind::Str;
    return r;
  }
  if (auto m = parse_unsigned_wide(v)) {
    // Up to 2^64 - 1 the value itself is kept; above that only a description for error messages
    // is.
    if (*m <= std::numeric_limits<std::uint64_t>::max()) {
      r.kind = Resolved::Kind::U64;
      r.u = static_cast<std::uint64_t>(*m);
    } else {
      r.kind = Resolved::Kind::BigU;
      r.big = "integer `" + u128_decimal(*m) + "` as u128";
    }
    return r;
  }
  if (auto m = parse_negative_wide(v)) {
    constexpr u128 kMinMagnitude = static_cast<u128>(1) << 63;
    constexpr u128 kMin128 = static_cast<u128>(1) << 127;
    // Zero passes here as well, so "-0" is the signed integer 0, not a float.
    if (*m <= kMinMagnitude) {
      r.kind = Resolved::Kind::I64;
      r.i = *m == kMinMagnitude ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(*m);
      return r;
    }
    // A magnitude above 2^127 does not fit the i128 named in the message, so it goes on to the
    // general integer case.
    if (*m <= kMin128) {
      r.kind = Resolved::Kind::BigI;
      r.big = "integer `-" + u128_decimal(*m) + "` as i128";
      return r;
    }
  }
  // An integer beyond 128 bits is still an integer, described as written: only a fraction or an
  // exponent makes a number a float, and no reader takes an integer that it cannot hold exactly.
  if (has_integer_form(v)) {
    r.kind = v.front() == '-' ? Resolved::Kind::BigI : Resolved::Kind::BigU;
    r.big = "integer `" + std::string(v) + "`";
    return r;
  }
  // parse_float would read "012" as 12.0; this guard keeps it text.
  if (!digits_but_not_number(v)) {
    if (auto f = parse_float(v)) {
      r.kind = Resolved::Kind::F64;
      r.f = *f;
      return r;
    }
  }
  r.kind = Resolved::Kind::Str;
  return r;
}

namespace {

// Both error types below take their wording from here, so they report the same mismatch alike.
std::string mismatch_text(const TagMismatch& mismatch) {
  return decode::invalid_value(decode::Found::str(mismatch.text), mismatch.expected);
}

}  // namespace

Error to_error(const TagMismatch& mismatch) { return Error::message(mismatch_text(mismatch)); }

result::Failure to_failure(const TagMismatch& mismatch) { return result::Failure::exception(mismatch_text(mismatch)); }

// With tagged_already set the tag is ignored and the style alone decides. The failure carries the
// offending text and the expected type, for the caller to turn into its own kind of error.
std::expected<Resolved, TagMismatch> resolve_scalar(const Document& doc, const Event& e, bool tagged_already) {
  std::string_view v = doc.text(e);
  std::string_view tag = doc.tag(e);
  if (!tag.empty() && !tagged_already) {
    if (tag == kTagBool) {
      auto b = parse_bool(v);
      if (!b) return std::unexpected(TagMismatch{v, "a boolean"});
      Resolved r;
      r.kind = Resolved::Kind::Bool;
      r.b = *b;
      r.text = v;
      return r;
    }
    // Reuses the plain rules and then checks the kind, so integers of any size pass, while "12.0"
    // is a mismatch.
    if (tag == kTagInt) {
      Resolved r = resolve_plain(v);
      if (r.kind != Resolved::Kind::U64 && r.kind != Resolved::Kind::I64 && r.kind != Resolved::Kind::BigU &&
          r.kind != Resolved::Kind::BigI) {
        return std::unexpected(TagMismatch{v, "an integer"});
      }
      return r;
    }
    if (tag == kTagFloat) {
      // Calls parse_float directly, so digits alone become a float under this tag: "5" gives 5.0.
      // "1e400" is a mismatch.
      auto f = parse_float(v);
      if (!f) return std::unexpected(TagMismatch{v, "a float"});
      Resolved r;
      r.kind = Resolved::Kind::F64;
      r.f = *f;
      r.text = v;
      return r;
    }
    if (tag == kTagNull) {
      if (!is_null_word(v)) return std::unexpected(TagMismatch{v, "null"});
      Resolved r;
      r.kind = Resolved::Kind::Null;
      r.text = v;
      return r;
    }
    // A "!" tag other than those above leaves a plain scalar to its content. Any other tag, or
    // another style, ends in text below.
    if (tag.front() == '!' && e.style == ScalarStyle::Plain) return resolve_plain(v);
  } else if (e.style == ScalarStyle::Plain) {
    return resolve_plain(v);
  }
  Resolved r;
  r.kind = Resolved::Kind::Str;
  r.text = v;
  return r;
}

// Changes r only if its text is a float too large for a double: "1e400", text until now, becomes
// an infinite F64. It reads r.text, which resolve_plain and resolve_scalar fill in on every
// successful path.
void read_overflow_as_float(Resolved& r) {
  if (auto infinite = overflowing_float(r.text)) {
    r.kind = Resolved::Kind::F64;
    r.f = *infinite;
  }
}

decode::Found found_of(const Resolved& r) {
  using decode::Found;
  switch (r.kind) {
    case Resolved::Kind::Null: return Found::of(Found::Kind::Unit);
    case Resolved::Kind::Bool: return Found::boolean(r.b);
    case Resolved::Kind::U64: return Found::unsigned_integer(r.u);
    case Resolved::Kind::I64: return Found::signed_integer(r.i);
    case Resolved::Kind::F64: return Found::floating(r.f);
    case Resolved::Kind::BigU:
    // These have no number to show, so the description built in resolve_plain stands in for it.
    case Resolved::Kind::BigI: return Found::other(r.big);
    case Resolved::Kind::Str: return Found::str(r.text);
  }
  return Found::str(r.text);
}

// Names what was found in place of `expected`. A scalar is resolved first, so that the message can
// give its type and value.
Error invalid_type_of(const Document& doc, const Event& e, std::string_view expected, bool tagged_already) {
  switch (e.kind) {
    case EventKind::SequenceStart: return Error::message(decode::invalid_type(decode::Found::of(decode::Found::Kind::Seq), expected));
    case EventKind::MappingStart: return Error::message(decode::invalid_type(decode::Found::of(decode::Found::Kind::Map), expected));
    // An event without content is reported as the end of the stream, and `expected` is not
    // mentioned.
    case EventKind::Void: return Error::end_of_stream();
    case EventKind::Scalar: {
      auto r = resolve_scalar(doc, e, tagged_already);
      // A scalar that contradicts its own tag is reported as that mismatch, ahead of the type the
      // caller wanted.
      if (!r) return to_error(r.error());
      return Error::message(decode::invalid_type(found_of(*r), expected));
    }
    default: return Error::message(decode::invalid_type(decode::Found::other("unexpected event"), expected));
  }
}

}  // namespace kvt::yaml
