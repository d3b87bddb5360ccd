#pragma once
// Builds the leaves of a statement straight from the syntax tree the generator made: the leaves,
// roles and literal forms that reading the statement's printed text would give, without printing
// and tokenizing it.
#include <optional>

#include "dsl_codegen/ast/syntax.hpp"
#include "format/statements.hpp"

namespace kvt::dsl_codegen::format {

// Nothing where the printed statement would not read back (a name that is no plain Python name,
// nesting beyond the formatter's bound): the caller then formats the printed text instead, which
// refuses it the same way. The leaves view no text of the tree: it may be dropped once they are
// built.
std::optional<Statement> statement_from_tree(const ast::Statement& statement, int blank_lines_before);

}  // namespace kvt::dsl_codegen::format
