#pragma once
#include <string>
#include <string_view>

namespace kvt::unicode_case {

// The full Unicode lower-case form of a UTF-8 text: the multi-character mappings of the Unicode
// data applied (U+0130 becomes "i" and U+0307), and a capital sigma that ends a word (Final_Sigma)
// lowered to the final form U+03C2.
// Bytes that are not valid UTF-8 are kept as they are.
std::string to_lowercase(std::string_view text);

}  // namespace kvt::unicode_case
