/*
 * Checks the spelling of number literals and rewrites numbers and quoted strings into one normal
 * form, working on characters alone. The number functions lower-case a copy first, then settle the
 * prefixed bases before looking for an exponent, since "e" is also a hex digit. Normalizing does
 * not validate: malformed text is rewritten as far as it matches, not rejected. For strings,
 * escapes are removed and added for the opposite quote, and the backslash counts decide which
 * version is returned.
 */
#include "format/literals.hpp"

#include <algorithm>
#include <cctype>

namespace kvt::dsl_codegen::format {

namespace {

bool digits(std::string_view s, bool allow_empty) {
  if (s.empty()) return allow_empty;
  if (s.front() == '_' || s.back() == '_') return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_') {
      // Reading one past `i` stays in range because a trailing underscore was rejected above.
      if (s[i + 1] == '_') return false;
    } else if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
      return false;
    }
  }
  return true;
}

// Fills in the missing side of a decimal point: "1." gives "1.0" and ".5" gives "0.5", while text
// without a point comes back unchanged.
std::string float_or_int(std::string_view text) {
  auto dot = text.find('.');
  if (dot == std::string_view::npos) return std::string(text);
  std::string before(text.substr(0, dot)), after(text.substr(dot + 1));
  return (before.empty() ? "0" : before) + "." + (after.empty() ? "0" : after);
}

// Removes one backslash from every odd run of backslashes before `quote`.
std::string unescape(std::string_view body, char quote) {
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size();) {
    if (body[i] != '\\') {
      out += body[i++];
      continue;
    }
    std::size_t j = i;
    while (j < body.size() && body[j] == '\\') ++j;
    std::size_t run = j - i;
    // Backslashes pair up, so only an odd run escapes the quote: three become two, but two stay
    // two.
    if (j < body.size() && body[j] == quote && run % 2 == 1) --run;
    out.append(run, '\\');
    i = j;
  }
  return out;
}

// Adds a backslash before every `quote` that is not escaped.
std::string escape(std::string_view body, char quote) {
  std::string out;
  out.reserve(body.size() + 8);
  std::size_t run = 0;
  for (char c : body) {
    if (c == quote && run % 2 == 0) out += '\\';
    run = c == '\\' ? run + 1 : 0;
    out += c;
  }
  return out;
}

}  // namespace

bool valid_number(std::string_view t) {
  std::string s(t);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    std::string_view rest = std::string_view(s).substr(2);
    // One underscore may follow the prefix, so "0x_ff" passes.
    if (!rest.empty() && rest.front() == '_') rest.remove_prefix(1);
    if (rest.empty() || rest.back() == '_') return false;
    for (char c : rest) {
      bool ok = c == '_' || (s[1] == 'x' ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                             : s[1] == 'o' ? c >= '0' && c <= '7'
                                           : c == '0' || c == '1');
      if (!ok) return false;
    }
    return true;
  }
  std::string_view v = s;
  // The imaginary suffix is cut from `v` only; the size difference from `s` later tells that it
  // was there.
  if (!v.empty() && v.back() == 'j') v.remove_suffix(1);
  auto e = v.find('e');
  std::string_view mant = v.substr(0, e);
  if (e != std::string_view::npos) {
    std::string_view exp = v.substr(e + 1);
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.remove_prefix(1);
    if (!digits(exp, false)) return false;
  }
  auto dot = mant.find('.');
  if (dot == std::string_view::npos) {
    if (!digits(mant, false)) return false;
    // Decimal integers other than zero have no leading zeros.
    bool zeros = mant.find_first_not_of("0_") == std::string_view::npos;
    // "007" fails, but "00", "007e1" and "007j" pass. `mant[0]` exists because digits() refused an
    // empty mantissa.
    return mant[0] != '0' || zeros || e != std::string_view::npos || v.size() != s.size();
  }
  std::string_view before = mant.substr(0, dot), after = mant.substr(dot + 1);
  // At least one side needs digits: "1." and ".5" pass, a lone "." fails.
  return (before.empty() && digits(after, false)) || (digits(before, false) && digits(after, true));
}

std::string normalize_number(std::string_view t) {
  std::string text(t);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text.starts_with("0b") || text.starts_with("0o")) return text;
  if (text.starts_with("0x")) {
    // Starts after the prefix so that the "x" stays lower-case: "0XaB" becomes "0xAB".
    std::transform(text.begin() + 2, text.end(), text.begin() + 2,
                   [](unsigned char c) { return std::toupper(c); });
    return text;
  }
  auto e = text.find('e');
  if (e != std::string::npos) {
    std::string before = text.substr(0, e), after = text.substr(e + 1);
    std::string sign;
    if (after.starts_with('-')) {
      sign = "-";
      after.erase(0, 1);
    } else if (after.starts_with('+')) {
      after.erase(0, 1);
    }
    // "1.E+5J" becomes "1.0e5j"; an imaginary suffix travels along in `after`.
    return float_or_int(before) + "e" + sign + after;
  }
  if (text.ends_with('j')) return float_or_int(std::string_view(text).substr(0, text.size() - 1)) + "j";
  return float_or_int(text);
}

// Needs both quotes present, as an empty or one-character text would break the front() or size
// arithmetic.
std::string normalize_string_quotes(std::string_view text) {
  char orig = text.front();
  char other = orig == '"' ? '\'' : '"';
  // Nearly every literal holds neither quote nor backslash: unescaping and escaping leave its body
  // as it is, and only the quotes may change. Saves three copies of the body per literal.
  std::string_view inner = text.substr(1, text.size() - 2);
  if (inner.find_first_of("\\'\"") == std::string_view::npos) {
    std::string out(text);
    out.front() = out.back() = '"';
    return out;
  }
  std::string body(text.substr(1, text.size() - 2));
  std::string value(text);
  std::string new_body = unescape(body, other);
  // Needless escapes of the other quote are dropped even if the original quotes are kept.
  if (new_body != body) {
    body = new_body;
    value = std::string(1, orig) + body + orig;
  }
  new_body = escape(unescape(new_body, orig), other);
  auto backslashes = [](const std::string& s) { return std::count(s.begin(), s.end(), '\\'); };
  auto orig_count = backslashes(body), new_count = backslashes(new_body);
  // 'say "hi"' would gain two backslashes, so it keeps its single quotes; 'it\'s' loses one and
  // becomes "it's".
  if (new_count > orig_count) return value;
  if (new_count == orig_count && orig == '"') return value;
  return std::string(1, other) + new_body + other;
}

}  // namespace kvt::dsl_codegen::format
