#include "dsl_codegen/format/format_module.hpp"

#include <algorithm>

#include "format/split.hpp"
#include "format/statements.hpp"

namespace kvt::dsl_codegen::format {

namespace {

// Empty lines kept between two statements at module level.
constexpr int kMaxBlankLines = 2;

std::optional<std::string> format_once(std::string_view source) {
  std::string out;
  out.reserve(source.size() + source.size() / 4);
  bool first = true;
  bool previous_is_import = false;
  bool read = read_statements(source, [&](Statement& st) {
    int before = first ? 0 : std::min(st.blank_lines_before, kMaxBlankLines);
    // Imports are set off from the code after them by at least one empty line.
    if (previous_is_import && !st.is_import) before = std::max(before, 1);
    out.append(static_cast<std::size_t>(before), '\n');
    for (const Line& line : split_line(st.arena, statement_line(st.arena, st.leaves))) {
      line.render_into(st.arena, out);
      out += '\n';
    }
    first = false;
    previous_is_import = st.is_import;
  });
  if (!read) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> format_module(std::string_view source) {
  auto first = format_once(source);
  if (!first || *first == source) return first;
  // Trailing commas added by the first pass keep their brackets expanded on the second, which
  // may lay some lines out differently; the second pass is stable.
  return format_once(*first);
}

}  // namespace kvt::dsl_codegen::format
