#include "format/leaves.hpp"

#include <algorithm>

#include "format/text_width.hpp"

namespace kvt::dsl_codegen::format {

namespace {

// The priority of splitting before `leaf`: the dot of a method called on the result of a call
// (`f(x).g(y)`), never the dot after a plain name (`DurationUnit.Milliseconds`).
int split_before_priority(const Arena& arena, const Leaf& leaf, LeafId previous) {
  if (leaf.kind == Kind::dot && leaf.role == Role::attribute_dot && previous != kNoLeaf &&
      is_closing(arena[previous].kind))
    return kDotPriority;
  return 0;
}

}  // namespace

void BracketTracker::mark(Arena& arena, LeafId id) {
  Leaf& leaf = arena[id];
  if (is_closing(leaf.kind)) {
    --depth;
    if (innermost_open != kNoLeaf) {
      leaf.opening = innermost_open;
      innermost_open = arena[innermost_open].enclosing;
    }
    if (leaf.value.empty()) invisible.push_back(id);
  }
  leaf.depth = depth;
  if (depth == 0) {
    int before = split_before_priority(arena, leaf, previous);
    if (before != 0 && previous != kNoLeaf) delimiters.emplace_back(previous, before);
    if (leaf.kind == Kind::comma) delimiters.emplace_back(id, kCommaPriority);
  }
  if (is_opening(leaf.kind)) {
    leaf.enclosing = innermost_open;
    innermost_open = id;
    ++depth;
    if (leaf.value.empty()) invisible.push_back(id);
  }
  previous = id;
}

int BracketTracker::max_priority(LeafId exclude) const {
  int best = 0;
  for (auto [id, p] : delimiters)
    if (id != exclude) best = std::max(best, p);
  return best;
}

int BracketTracker::count_with_priority(int priority) const {
  return static_cast<int>(std::count_if(delimiters.begin(), delimiters.end(),
                                        [&](const auto& d) { return d.second == priority; }));
}

int BracketTracker::priority_of(LeafId id) const {
  int best = 0;
  for (auto [leaf, p] : delimiters)
    if (leaf == id) best = std::max(best, p);
  return best;
}

void Line::append(Arena& arena, LeafId id, bool track) {
  if (inside_brackets || track) {
    const Leaf& leaf = arena[id];
    // A closing bracket right after a comma keeps its brackets expanded.
    if (is_closing(leaf.kind) && !leaves.empty() && arena[leaves.back()].kind == Kind::comma)
      magic_trailing_comma = true;
    brackets.mark(arena, id);
  }
  leaves.push_back(id);
}

void Line::render_into(const Arena& arena, std::string& out) const {
  out.append(static_cast<std::size_t>(depth) * 4, ' ');
  bool first = true;
  for (LeafId id : leaves) {
    const Leaf& leaf = arena[id];
    if (!first && leaf.space_before) out += ' ';
    out += leaf.value;
    first = false;
  }
}

std::string Line::render(const Arena& arena) const {
  std::string out;
  render_into(arena, out);
  return out;
}

// Prefixes are spaces, one column per byte.
std::size_t Line::width(const Arena& arena) const {
  std::size_t width = static_cast<std::size_t>(depth) * 4;
  bool first = true;
  for (LeafId id : leaves) {
    const Leaf& leaf = arena[id];
    if (!first && leaf.space_before) ++width;
    width += leaf.columns;
    first = false;
  }
  return width;
}

}  // namespace kvt::dsl_codegen::format
