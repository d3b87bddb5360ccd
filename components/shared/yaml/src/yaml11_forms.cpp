#include "yaml11_forms.hpp"

namespace kvt::yaml {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Counts the characters from `i` on that `accepts` takes, and moves `i` past them.
template <class Accepts>
std::size_t take(std::string_view v, std::size_t& i, Accepts accepts) {
  std::size_t start = i;
  while (i < v.size() && accepts(v[i])) ++i;
  return i - start;
}

bool digit_or_underscore(char c) { return is_digit(c) || c == '_'; }

// y, n, yes, no, on, off in their three cases (true and false are the core schema's booleans,
// quoted already). By length first: most words are longer than three letters.
bool is_boolean_word(std::string_view v) {
  switch (v.size()) {
    case 1: return v[0] == 'y' || v[0] == 'Y' || v[0] == 'n' || v[0] == 'N';
    case 2: return v == "no" || v == "No" || v == "NO" || v == "on" || v == "On" || v == "ON";
    case 3: return v == "yes" || v == "Yes" || v == "YES" || v == "off" || v == "Off" || v == "OFF";
    default: return false;
  }
}

// 0b, 0o or 0x and at least one digit of that base or "_".
bool is_prefixed_integer(std::string_view v) {
  if (v.size() < 3 || v[0] != '0') return false;
  std::string_view digits = v.substr(2);
  auto all = [&](auto accepts) {
    for (char c : digits) {
      if (!accepts(c) && c != '_') return false;
    }
    return true;
  };
  switch (v[1]) {
    case 'b': return all([](char c) { return c == '0' || c == '1'; });
    case 'o': return all([](char c) { return c >= '0' && c <= '7'; });
    case 'x': return all([](char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
    default: return false;
  }
}

// digits-and-underscores [ "." digits-and-underscores ] [ (e|E) [sign] digits ], where a whole part
// starts with a digit, and a number without a fraction part needs its exponent (one with neither
// is an integer, below). ".5", "1.", "1_000.5" and "1_0e3" are floats.
bool is_decimal_float(std::string_view v) {
  std::size_t i = 0;
  std::size_t whole = take(v, i, digit_or_underscore);
  if (whole > 0 && !is_digit(v[0])) return false;
  bool fraction = i < v.size() && v[i] == '.';
  if (fraction) {
    ++i;
    if (take(v, i, digit_or_underscore) == 0 && whole == 0) return false;
  } else if (whole == 0) {
    return false;
  }
  if (i == v.size()) return fraction;
  if (v[i] != 'e' && v[i] != 'E') return false;
  ++i;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
  return take(v, i, is_digit) > 0 && i == v.size();
}

// Base 60: a digit, digits-and-underscores, then one or more ":" each with 0-59 written in one or
// two digits; an integer when it does not start with 0, a float with a "." and digits-and-underscores.
bool is_sexagesimal(std::string_view v) {
  if (v.empty() || !is_digit(v[0])) return false;
  std::size_t i = 0;
  take(v, i, digit_or_underscore);
  std::size_t groups = 0;
  while (i < v.size() && v[i] == ':') {
    ++i;
    if (i + 1 < v.size() && v[i] >= '0' && v[i] <= '5' && is_digit(v[i + 1])) {
      i += 2;
    } else if (i < v.size() && is_digit(v[i])) {
      ++i;
    } else {
      return false;
    }
    ++groups;
  }
  if (groups == 0) return false;
  if (i == v.size()) return v[0] != '0';
  if (v[i] != '.') return false;
  ++i;
  take(v, i, digit_or_underscore);
  return i == v.size();
}

// yyyy-mm-dd, or yyyy-m[m]-d[d], "T", "t" or spaces and tabs, h[h]:mm:ss[.fraction], then an
// optional zone after optional spaces and tabs: "Z" or a sign with h[h][:mm].
bool is_timestamp(std::string_view v) {
  std::size_t i = 0;
  auto digits = [&](std::size_t least, std::size_t most) {
    std::size_t n = 0;
    while (n < most && i < v.size() && is_digit(v[i])) ++i, ++n;
    return n >= least;
  };
  auto skip = [&](char c) {
    if (i < v.size() && v[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  auto blanks = [&] { return take(v, i, [](char c) { return c == ' ' || c == '\t'; }); };
  if (!digits(4, 4) || !skip('-')) return false;
  std::size_t month_start = i;
  if (!digits(1, 2)) return false;
  std::size_t month = i - month_start;
  if (!skip('-')) return false;
  std::size_t day_start = i;
  if (!digits(1, 2)) return false;
  if (i == v.size()) return month == 2 && i - day_start == 2;
  if (!skip('T') && !skip('t') && blanks() == 0) return false;
  if (!digits(1, 2) || !skip(':') || !digits(2, 2) || !skip(':') || !digits(2, 2)) return false;
  if (skip('.')) digits(0, v.size());
  blanks();
  if (i == v.size() || skip('Z')) return i == v.size();
  if (!skip('-') && !skip('+')) return false;
  if (!digits(1, 2)) return false;
  if (skip(':') && !digits(2, 2)) return false;
  return i == v.size();
}

bool is_yaml11_number(std::string_view text) {
  std::string_view v = text;
  bool signed_text = v.front() == '-' || v.front() == '+';
  if (signed_text) v.remove_prefix(1);
  if (v.empty()) return false;
  if (is_prefixed_integer(v) || is_decimal_float(v) || is_sexagesimal(v)) return true;
  // Digits and underscores: an integer once the text starts with a sign or a digit ("-_" too, which
  // such a reader then fails to convert).
  bool integer = true;
  for (char c : v) integer = integer && digit_or_underscore(c);
  if (integer) return true;
  return !signed_text && is_timestamp(v);
}

}  // namespace

bool resolved_otherwise_by_yaml11_form(std::string_view text) {
  switch (char c = text.front()) {
    case '=': return text.size() == 1;
    case '<': return text == "<<";
    case '-':
    case '+':
    case '.': return is_yaml11_number(text);
    default:
      if (is_digit(c)) return is_yaml11_number(text);
      return is_boolean_word(text);
  }
}

}  // namespace kvt::yaml
