/*
 * Stores the leaves of a statement with their texts, and measures and renders the lines made of
 * them. Adding a leaf puts its text in the arena and returns an id; lines hold only ids, so
 * measuring and rendering need the same arena. The bracket tracker records split points as a line
 * is assigned, and the queries here read them back by priority.
 */
#include "format/leaves.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "format/text_width.hpp"

namespace kvt::dsl_codegen::format {

std::string_view Arena::punctuation(Kind kind) {
  switch (kind) {
    case Kind::dot: return ".";
    case Kind::comma: return ",";
    case Kind::colon: return ":";
    case Kind::equal: return "=";
    case Kind::minus: return "-";
    case Kind::lpar: return "(";
    case Kind::rpar: return ")";
    case Kind::lsqb: return "[";
    case Kind::rsqb: return "]";
    case Kind::lbrace: return "{";
    case Kind::rbrace: return "}";
    default: return {};
  }
}

// Punctuation stores no text: its size only tells visible from invisible. After an overflow,
// leaves are still added so that ids stay valid, but names, numbers and strings get size 0;
// callers must check `overflowed()`.
LeafId Arena::push(Leaf leaf, std::string_view text, bool measure) {
  leaf.wide = false;
  if (!has_own_text(leaf.kind)) {
    leaf.size = text.empty() ? 0 : 1;
  } else {
    std::uint32_t columns = measure ? static_cast<std::uint32_t>(text_width(text)) : 0;
    // The column count is stored only when it differs from the byte count, so ordinary text pays
    // nothing for it.
    leaf.wide = measure && columns != text.size();
    leaf.text = keep({text}, text.size(), leaf.wide ? &columns : nullptr);
    leaf.size = overflowed_ ? 0 : static_cast<std::uint32_t>(text.size());
  }
  if (leaves_.empty()) leaves_.reserve(kFirstRoom);
  leaves_.push_back(leaf);
  return static_cast<LeafId>(leaves_.size() - 1);
}

LeafId Arena::add_ascii(Leaf leaf, std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  leaf.wide = false;
  leaf.text = keep(parts, size, nullptr);
  leaf.size = overflowed_ ? 0 : static_cast<std::uint32_t>(size);
  if (leaves_.empty()) leaves_.reserve(kFirstRoom);
  leaves_.push_back(leaf);
  return static_cast<LeafId>(leaves_.size() - 1);
}

std::uint32_t Arena::keep(std::initializer_list<std::string_view> parts, std::size_t size, const std::uint32_t* columns) {
  SharedText* shared = nullptr;
  std::uint64_t bytes = 0;
  // Measured wide texts are not shared, since their column count must sit directly before their
  // bytes.
  if (columns == nullptr && size <= sizeof bytes) {
    std::size_t at = 0;
    for (std::string_view part : parts) {
      std::memcpy(reinterpret_cast<char*>(&bytes) + at, part.data(), part.size());
      at += part.size();
    }
    // Fibonacci hashing: the top bits of the product pick the slot.
    shared = &shared_[(bytes * 0x9E3779B97F4A7C15u) >> (64 - kSharedTextBits)];
    // The stored offset is one too high so that 0 can mark an unused slot. Comparing size as well
    // as bytes separates texts that differ only in trailing zero bytes; a hash collision is just a
    // miss, and the newer text takes the slot.
    if (shared->offset != 0 && shared->size == size && shared->bytes == bytes) return shared->offset - 1;
  }
  const std::size_t prefix = columns != nullptr ? sizeof *columns : 0;
  // The order matters: the first size test ensures that the subtraction in the second cannot wrap.
  if (overflowed_ || size > UINT32_MAX - prefix || texts_.size() > UINT32_MAX - prefix - size) {
    overflowed_ = true;
    return 0;
  }
  if (columns != nullptr) {
    const char* column_bytes = reinterpret_cast<const char*>(columns);
    texts_.insert(texts_.end(), column_bytes, column_bytes + prefix);
  }
  // Taken after the column count is written, so the offset points at the text and `columns()`
  // finds the count just before it.
  const auto at = static_cast<std::uint32_t>(texts_.size());
  for (std::string_view part : parts) texts_.insert(texts_.end(), part.begin(), part.end());
  if (shared != nullptr && at < UINT32_MAX) *shared = {.bytes = bytes, .offset = at + 1, .size = static_cast<std::uint32_t>(size)};
  return at;
}

// Returns 0 when no split point remains. `exclude` lets a caller ignore one leaf, such as a
// trailing comma.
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
  leaves.each([&](LeafId id) {
    const Leaf& leaf = arena[id];
    if (!first && leaf.space_before) out += ' ';
    out += arena.text(leaf);
    first = false;
  });
}

std::string Line::render(const Arena& arena) const {
  std::string out;
  render_into(arena, out);
  return out;
}

// The third entry first copies the two inline ones across, so iteration always runs over a single
// contiguous array.
void Delimiters::push_spilled(std::uint32_t entry) {
  if (size_ == kInline) spilled_.assign(inline_.begin(), inline_.end());
  spilled_.push_back(entry);
  ++size_;
}

// Prefixes are spaces, one column per byte. Every leaf's space is counted and the first one's
// taken back after the loop: the layout measures lines far more often than it renders them, and a
// test of the first leaf inside the loop costs a tenth of its time.
std::size_t LineView::width(const Arena& arena) const {
  // An empty line has no front leaf to look up.
  if (leaves.empty()) return static_cast<std::size_t>(depth) * 4;
  // At depth 0 with a leading space this wraps below zero, which is well defined for unsigned
  // values; the loop adds that space back and restores the right total.
  std::size_t width = static_cast<std::size_t>(depth) * 4 - (arena[leaves.front()].space_before ? 1 : 0);
  leaves.each([&] [[gnu::always_inline]] (LeafId id) {
    const Leaf& leaf = arena[id];
    width += (leaf.space_before ? 1 : 0) + arena.columns(leaf);
  });
  return width;
}

}  // namespace kvt::dsl_codegen::format

namespace kvt::dsl_codegen::format {

// Must count exactly what `render_into` writes, since callers reserve room from it. It differs
// from `width` for text whose columns are not its bytes.
std::size_t LineView::bytes(const Arena& arena) const {
  std::size_t bytes = static_cast<std::size_t>(depth) * 4;
  bool first = true;
  leaves.each([&](LeafId id) {
    const Leaf& leaf = arena[id];
    if (!first && leaf.space_before) ++bytes;
    bytes += leaf.size;
    first = false;
  });
  return bytes;
}

}  // namespace kvt::dsl_codegen::format
