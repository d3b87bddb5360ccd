/*
 * Adds up the display columns of UTF-8 text, decoding one code point at a time and looking each
 * non-ASCII one up in a table of double-width ranges.
 */
#include "format/text_width.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "dsl_codegen/ast/code_points.hpp"

namespace kvt::dsl_codegen::format {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// The binary search in is_wide needs these ranges sorted by first and free of overlaps.
constexpr Range kWide[] = {
#include "format/width_table.inc"
};

bool is_wide(char32_t cp) {
  auto it = std::upper_bound(std::begin(kWide), std::end(kWide), cp,
                             [](char32_t c, const Range& r) { return c < r.first; });
  return it != std::begin(kWide) && cp <= std::prev(it)->last;
}

}  // namespace

std::size_t text_width(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // ASCII skips both decoding and search.
    if (b < 0x80) {
      ++width;
      ++i;
      continue;
    }
    // Generated text is valid UTF-8; a stray byte counts as one column.
    width += is_wide(ast::decode_code_point(text, i)) ? 2 : 1;
  }
  return width;
}

}  // namespace kvt::dsl_codegen::format
