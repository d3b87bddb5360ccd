#pragma once
// Lays generated Python source out on lines of at most 88 columns (kLineWidth), indented four
// spaces a level, for the part of the language the DSL generator writes: `from M import a, b`
// statements and `name = expression` assignments, where an expression is built from names,
// numbers, string literals, unary minus, attribute access, calls with positional and keyword
// arguments, and list and dict displays. Strings take double quotes unless single ones need fewer
// escapes.
//
// A statement that fits stays on one line; otherwise it is split at its last opening bracket
// (trying earlier trailers first when the first line would still be too long), at its
// highest-priority delimiters inside brackets (commas, then the dots of a method chain), one item
// a line with a comma added after the last. Brackets whose items end with a comma as written (a
// magic trailing comma) are always split that way. An assigned value may be wrapped in
// parentheses the source does not have: kept out where the value splits at its own brackets, and
// used where that split leaves its first line too long and every line of the split with them
// fits. The result of this first pass is laid out once more, with the commas it added read as
// written ones, so that they keep their brackets open as they would in the text read back.
//
// Returns nothing when the text is not a sequence of such statements (anything the formatter
// cannot read); the caller then keeps the unformatted text.
#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "dsl_codegen/ast/syntax.hpp"

namespace kvt::dsl_codegen::format {

inline constexpr int kLineWidth = 88;

std::optional<std::string> format_module(std::string_view source);

// A module laid out straight from the syntax trees of its statements, one statement at a time
// into one growing text: the text format_module gives for the statements printed one per line,
// blocks of them joined by an empty line, without printing and reading them back. A caller may
// build each statement just before adding it and drop it after, so that only one statement's tree
// and leaves are held beside the text. Only a statement that gains trailing commas is laid out a
// second time, with those commas as if written.
class ModuleLayout {
 public:
  ModuleLayout() = default;
  // Room for a text of about `expected_size` bytes (up to kMostReserved), taken at once: the pages
  // of a large reserve that are never written cost no memory, while growing by doubling holds the
  // old text beside the new one at every step.
  explicit ModuleLayout(std::size_t expected_size) { out_.reserve(std::min(expected_size, kMostReserved)); }

  // Lays `statement` out after those added so far, set off by one empty line when it starts a new
  // block (the first statement never is). False, with nothing written, where format_module would
  // refuse the printed statement, and false where the interrupt check stopped a long statement's
  // layout; the layout is then of no use.
  bool add(const ast::Statement& statement, bool starts_block);
  // As above, and drops the statement's tree once its leaves are built (where it was laid out), so
  // that a long statement's tree is not held beside its lines; `dropped` then runs, before the
  // layout (the caller may free what the tree viewed).
  bool add(ast::Statement&& statement, bool starts_block, const std::function<void()>& dropped = {});
  std::string take() && { return std::move(out_); }

 private:
  bool add_leaves(const ast::Statement& statement, bool starts_block, ast::Statement* drop,
                  const std::function<void()>* dropped);

  // A guess is no more than a guess: beyond this the text grows as it needs.
  static constexpr std::size_t kMostReserved = std::size_t{64} << 20;
  std::string out_;
  bool first_ = true;
  bool previous_is_import_ = false;
};

// The blocks laid out by a ModuleLayout; empty blocks are left out; nothing where format_module
// would refuse the printed text.
std::optional<std::string> format_blocks(std::span<const std::span<const ast::Statement>> blocks);

}  // namespace kvt::dsl_codegen::format
