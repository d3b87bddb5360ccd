#pragma once
// A fixed regular expression, compiled once and matched many times.
//
// The schema writes its patterns in ECMAScript syntax without flags; PCRE2 runs them with the same
// meaning: `^` only at the start of the text and `$` only at its very end (not before a final line
// break), no multi-line or case folding, and byte-wise matching so that a class such as [0-9] or
// [a-zA-Z] takes ASCII characters only. PCRE2 keeps its backtracking state on the heap, so a long
// text can neither exhaust the stack nor run without bound: a match that would exceed the engine's
// limits counts as no match.
#include <string>
#include <string_view>

namespace kvt::regex {

class Pattern {
 public:
  // Compiles `source`. A pattern that does not compile matches nothing; `valid()` tells.
  explicit Pattern(std::string_view source);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  [[nodiscard]] bool valid() const { return code_ != nullptr; }
  [[nodiscard]] const std::string& source() const { return source_; }
  // Whether the pattern matches somewhere in `text` (a search, as ECMAScript's test() does).
  // Safe to call from several threads at once.
  [[nodiscard]] bool search(std::string_view text) const;

 private:
  std::string source_;
  void* code_ = nullptr;  // pcre2_code_8
};

}  // namespace kvt::regex
