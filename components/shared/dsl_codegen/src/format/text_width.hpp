#pragma once
// The width of a line as the layout measures it: one column per code point, two for the wide
// characters of East Asian scripts and emoji. Text is UTF-8.
#include <cstddef>
#include <string_view>

namespace kvt::dsl_codegen::format {

std::size_t text_width(std::string_view text);

}  // namespace kvt::dsl_codegen::format
