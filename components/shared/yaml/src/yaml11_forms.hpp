#pragma once
// The plain scalars that a YAML 1.1 reader takes for something other than text, beyond those of
// the 1.2 core schema: the words yes, no, on, off, y and n in their three cases (booleans), "="
// (the value key) and "<<" (the merge key, refused anywhere but as a key over a map), integers and
// floats with "_" between their digits, octal "0o" integers, base-60 numbers ("12:30", "1:20.5")
// and dates and timestamps ("2024-01-01", "2001-12-14 21:59:43.10 -5"). A writer that leaves these
// plain hands those readers another type, or a document they refuse.
#include <string_view>

namespace kvt::yaml {

// The whole check, for a non-empty text.
bool resolved_otherwise_by_yaml11_form(std::string_view text);

// Most texts start with a letter that begins none of these forms: they are turned away here, where
// the emitter can inline it for every text it writes.
inline bool resolved_otherwise_by_yaml11(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case 'y': case 'Y': case 'n': case 'N': case 'o': case 'O':
    case '=': case '<': case '-': case '+': case '.':
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      return resolved_otherwise_by_yaml11_form(text);
    default: return false;
  }
}

}  // namespace kvt::yaml
