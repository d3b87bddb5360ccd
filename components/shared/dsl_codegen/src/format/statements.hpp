#pragma once
// Reads module text into statements of leaves: the import and assignment statements the DSL
// generator writes, with the optional parentheses the layout may show around an assigned value and
// around imported names, and the space each leaf takes before it on a single line.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/leaves.hpp"

namespace kvt::dsl_codegen::format {

struct Statement {
  // The statement's leaves, in order (a layout adds leaves after them).
  Arena arena;
  int blank_lines_before = 0;  // empty lines between it and the statement before
  bool is_import = false;
};

// Whether `name` is a keyword that cannot stand as a name in the statements read (True, False and
// None are values there, not keywords).
bool is_reserved_word(std::string_view name);

// The space before each leaf of the statement when it stands on one line.
void set_spacing(Statement& st);

// Reads the text statement by statement, handing each to `take` before the next is read, so that
// only one statement's leaves are held at a time. False when the text holds anything else (the
// formatter then leaves it alone), which may be found after some statements were taken.
bool read_statements(std::string_view source, const std::function<void(Statement&)>& take);

}  // namespace kvt::dsl_codegen::format
