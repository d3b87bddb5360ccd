#include "format/leaves.hpp"

#include <algorithm>

#include "format/text_width.hpp"

namespace kvt::dsl_codegen::format {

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

void LineView::render_into(const Arena& arena, std::string& out) const {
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
std::size_t LineView::width(const Arena& arena) const {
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
