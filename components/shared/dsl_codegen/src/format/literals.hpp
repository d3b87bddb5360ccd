#pragma once
// The normal forms the layout gives number and string literals: lower-case numbers with upper-case
// hex digits and no "+" in exponents, and double quotes unless they would need more escapes.
#include <string>
#include <string_view>

namespace kvt::dsl_codegen::format {

bool valid_number(std::string_view text);
std::string normalize_number(std::string_view text);
// `text` is a complete single-line literal without prefix, quoted with ' or ".
std::string normalize_string_quotes(std::string_view text);

}  // namespace kvt::dsl_codegen::format
