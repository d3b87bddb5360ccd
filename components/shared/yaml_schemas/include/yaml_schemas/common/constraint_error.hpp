#pragma once
// A text that a field's constraint refuses: empty where at least one character is needed, or not
// matching the field's pattern. The text is the message users read, in a file's error as in
// Python.
#include <string>
#include <string_view>

#include "result/failure.hpp"

namespace kvt::yaml_schemas {

struct ConstraintError {
  // The pattern missed (a constant of the checking field); empty when the text was empty.
  std::string_view pattern;

  static ConstraintError empty() { return {}; }
  static ConstraintError mismatch(std::string_view pattern) { return {pattern}; }

  // "shorter than 1 characters", or "doesn't match pattern \"<pattern>\"".
  [[nodiscard]] std::string text() const {
    if (pattern.empty()) return "shorter than 1 characters";
    std::string out = "doesn't match pattern \"";
    out.append(pattern);
    out += '"';
    return out;
  }
};

// At the Python boundary: the built-in Exception carrying the text.
inline result::Failure to_failure(const ConstraintError& error) { return result::Failure::exception(error.text()); }

}  // namespace kvt::yaml_schemas
