#pragma once
// Lays one statement out on lines no wider than the line width where it can be done.
#include <string>
#include <vector>

#include "format/leaves.hpp"

namespace kvt::dsl_codegen::format {

// Splits `line` (a whole statement at first) recursively and returns the finished lines.
LaidLines split_line(Arena& arena, Line line);
// As split_line, the finished lines rendered onto the end of `text`, each ended by a line break.
void split_line_into(Arena& arena, Line line, std::string& text);

// The statement as one line, its brackets tracked; the line takes the list of leaves over.
Line statement_line(Arena& arena, std::vector<LeafId> leaves);
// The statement as one line: every leaf of the arena, in order.
Line statement_line(Arena& arena);

}  // namespace kvt::dsl_codegen::format
