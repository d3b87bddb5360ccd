#pragma once
// Code-point level facts the printer and the generator share about Python source text.
#include <cstddef>
#include <string_view>

namespace kvt::dsl_codegen::ast {

// Decodes the UTF-8 sequence at `i` and moves `i` past it. Text given to the generator is valid
// UTF-8; a stray byte decodes as itself.
char32_t decode_code_point(std::string_view text, std::size_t& i);

// Code points not shown as themselves in printed text: controls, the line and paragraph
// separators, and the other invisible separators and formatting marks.
bool is_unprintable(char32_t cp);

// A name that may stand as a bare Python name: an ASCII identifier that is not a keyword.
bool is_plain_python_name(std::string_view text);

}  // namespace kvt::dsl_codegen::ast
