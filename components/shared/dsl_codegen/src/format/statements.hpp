#pragma once
// Reads module text into statements of leaves: the import and assignment statements the DSL
// generator writes, with the optional parentheses the layout may show around an assigned value and
// around imported names, and the space each leaf takes before it on a single line.
#include <optional>
#include <string_view>
#include <vector>

#include "format/leaves.hpp"

namespace kvt::dsl_codegen::format {

struct Statement {
  Arena arena;
  std::vector<LeafId> leaves;
  int blank_lines_before = 0;  // empty lines between it and the statement before
  bool is_import = false;
};

// Nothing when the text holds anything else (the formatter then leaves it alone).
std::optional<std::vector<Statement>> read_statements(std::string_view source);

}  // namespace kvt::dsl_codegen::format
