#pragma once
#include <string>
#include <string_view>

namespace kvt::unicode_case {

// The full Unicode lower-case form of a UTF-8 text: multi-character mappings (U+0130 becomes
// "i" and U+0307) and the Final_Sigma rule applied, as str.lower() and Rust's to_lowercase do.
// Bytes that are not valid UTF-8 are kept as they are.
std::string to_lowercase(std::string_view text);

}  // namespace kvt::unicode_case
