/*
 * Reads UTF-8 bytes as code points, classifies code points that would not show in source text, and
 * tests whether a text can stand as a bare Python identifier. The decoder advances the caller's
 * index, so a loop decodes and classifies until the index reaches the end.
 */
#include "dsl_codegen/ast/code_points.hpp"

#include <algorithm>
#include <array>

namespace kvt::dsl_codegen::ast {

// The lead byte gives the length n, and `0x7F >> n` keeps its payload bits: 0xE2 has n = 3 and
// leaves 2. `i` must be inside `s` on entry; it advances by n even when the text is cut short, so
// it can end past the size.
char32_t decode_code_point(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  char32_t cp = n == 1 ? b : b & (0x7F >> n);
  for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
  i += static_cast<std::size_t>(n);
  return cp;
}

bool is_unprintable(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return true;
  if (cp >= 0x80 && cp <= 0xA0) return true;
  if (cp == 0xAD || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF) return true;
  if (cp >= 0x200B && cp <= 0x200F) return true;
  if (cp >= 0x202A && cp <= 0x202E) return true;
  if (cp >= 0x2060 && cp <= 0x206F) return true;
  if (cp >= 0xD800 && cp <= 0xDFFF) return true;
  return false;
}

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::array<std::string_view, 35> kKeywords = {
    "False", "None",   "True",    "and",      "as",       "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",      "elif",     "else",   "except", "finally",  "for",
    "from",  "global", "if",      "import",   "in",       "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",      "while",  "with",   "yield"};

}  // namespace

// Only ASCII names pass, and keywords are refused: `class` fails, `class_` passes.
bool is_plain_python_name(std::string_view text) {
  if (text.empty() || !is_ascii_letter(text.front())) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_letter(c) || is_ascii_digit(c); }))
    return false;
  return std::find(kKeywords.begin(), kKeywords.end(), text) == kKeywords.end();
}

}  // namespace kvt::dsl_codegen::ast
