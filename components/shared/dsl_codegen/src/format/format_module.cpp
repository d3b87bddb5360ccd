#include "dsl_codegen/format/format_module.hpp"

#include <algorithm>
#include <cstdint>

#include "format/split.hpp"
#include "format/statements.hpp"
#include "format/tree_statements.hpp"
#include "interrupt/check.hpp"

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
    split_line_into(st.arena, statement_line(st.arena), out);
    first = false;
    previous_is_import = st.is_import;
  });
  if (!read) return std::nullopt;
  return out;
}

// Statements of this many leaves and more ask the interrupt check between the passes of their
// layout, and have the room for their text taken at once; shorter ones are laid out in less time
// than that is worth.
constexpr std::size_t kLongStatement = std::size_t{1} << 16;

// Lines rendered between two questions to the interrupt check.
constexpr std::size_t kLinesPerInterruptCheck = std::size_t{1} << 16;

// Whether laying a statement out must stop: asked after each pass over a long statement, as the
// interrupt check keeps saying stop once it has (the layout then leaves the rest undone).
bool stopped() { return interrupt::stop_requested(interrupt::installed()); }

// False where the interrupt check stopped it (asked every so many lines).
bool append_lines(const Arena& arena, const LaidLines& lines, std::string& out) {
  // Room for a long statement's lines at once: a text growing by doubling holds its old copy
  // beside the new.
  if (lines.leaf_count() >= kLongStatement) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) bytes += lines[i].bytes(arena) + 1;
    out.reserve(out.size() + bytes);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % kLinesPerInterruptCheck == kLinesPerInterruptCheck - 1 && stopped()) return false;
    lines[i].render_into(arena, out);
    out += '\n';
  }
  return true;
}

// Lays the statement out as the text path's two passes would: the second pass reads the first
// one's trailing commas back as written ones, which keep their brackets expanded and may change
// the layout around them. A statement that gained no comma reads back as it was read and comes
// out of the second pass unchanged.
bool lay_out(Statement& st, std::string& out) {
  const std::size_t count = st.arena.size();
  LaidLines lines = split_line(st.arena, statement_line(st.arena));
  if (count >= kLongStatement && stopped()) return false;
  const std::size_t laid = lines.leaf_count();
  if (laid == count) return append_lines(st.arena, lines, out);
  // Room for the second pass's text at once, about the first pass's and some more: the second
  // pass renders its lines as it lays them, and a text growing by doubling holds its old copy
  // beside the new. Room never written costs no memory.
  if (count >= kLongStatement) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) bytes += lines[i].bytes(st.arena) + 1;
    out.reserve(out.size() + bytes + bytes / 4);
  }
  // The first pass's leaves in their order, the commas it added among them, each put back as it
  // was read: the split marks go, optional parentheses it showed read back as optional ones, and
  // each leaf takes the space it had on one line again. A comma is added only where a closing
  // bracket follows, which takes no space before it either way, so no leaf's space changes. The
  // lines' own list of leaves becomes the second pass's statement line, and the rest of them goes.
  std::vector<LeafId> again = std::move(lines).take_leaves();
  for (LeafId id : again) {
    Leaf& leaf = st.arena[id];
    if (leaf.role == Role::optional_paren || leaf.role == Role::import_paren) leaf.size = 0;
    leaf.space_before = leaf.spaced;
    if (is_bracket(leaf.kind)) leaf.link = kNoLeaf;
    leaf.depth = 0;
  }
  if (count >= kLongStatement && stopped()) return false;
  split_line_into(st.arena, statement_line(st.arena, std::move(again)), out);
  return count < kLongStatement || !stopped();
}

}  // namespace

bool ModuleLayout::add(const ast::Statement& statement, bool starts_block) {
  return add_leaves(statement, starts_block, nullptr, nullptr);
}

bool ModuleLayout::add(ast::Statement&& statement, bool starts_block, const std::function<void()>& dropped) {
  return add_leaves(statement, starts_block, &statement, &dropped);
}

bool ModuleLayout::add_leaves(const ast::Statement& statement, bool starts_block, ast::Statement* drop,
                              const std::function<void()>* dropped) {
  int before = first_ || !starts_block ? 0 : 1;
  auto st = statement_from_tree(statement, before);
  if (!st) return false;
  if (drop != nullptr) {
    {
      const ast::Statement tree = std::move(*drop);  // destroyed here, before the layout
    }
    if (dropped != nullptr && *dropped) (*dropped)();
  }
  if (previous_is_import_ && !st->is_import) before = std::max(before, 1);
  out_.append(static_cast<std::size_t>(before), '\n');
  // Given up at Ctrl-C: the layout is then of no use.
  if (!lay_out(*st, out_)) return false;
  first_ = false;
  previous_is_import_ = st->is_import;
  return true;
}

std::optional<std::string> format_blocks(std::span<const std::span<const ast::Statement>> blocks) {
  ModuleLayout layout;
  for (std::span<const ast::Statement> block : blocks) {
    for (std::size_t i = 0; i < block.size(); ++i)
      if (!layout.add(block[i], i == 0)) return std::nullopt;
  }
  return std::move(layout).take();
}

std::optional<std::string> format_module(std::string_view source) {
  // A leaf's text holds at most 4 GiB: a longer module may hold a longer token.
  if (source.size() > UINT32_MAX) return std::nullopt;
  auto first = format_once(source);
  if (!first || *first == source) return first;
  // Trailing commas added by the first pass keep their brackets expanded on the second, which
  // may lay some lines out differently; the second pass is stable.
  return format_once(*first);
}

}  // namespace kvt::dsl_codegen::format
