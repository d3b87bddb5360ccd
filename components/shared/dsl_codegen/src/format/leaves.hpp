#pragma once
// The tokens of one statement as the layout sees them ("leaves"), and the lines they are laid out
// on. Leaves live in one arena per statement and are referred to by index, because a split keeps
// the identity of a bracket (which pair it omits, which optional parentheses it made visible)
// across the lines it produces and the alternatives it tries.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/text_width.hpp"

namespace kvt::dsl_codegen::format {

enum class Kind : std::uint8_t {
  name,
  number,
  string,
  dot,
  comma,
  colon,
  equal,
  minus,
  lpar,
  rpar,
  lsqb,
  rsqb,
  lbrace,
  rbrace,
};

// What the syntax around a leaf makes of it, reduced to what spacing and splitting depend on.
enum class Role : std::uint8_t {
  plain,
  keyword_from,      // `from` of an import statement
  keyword_import,    // `import` of an import statement
  module_dot,        // a dot inside the module name of an import
  attribute_dot,     // the dot of an attribute access
  assign_equal,      // the `=` of an assignment statement
  keyword_equal,     // the `=` of a keyword argument
  unary_minus,
  dict_colon,
  call_bracket,      // the parentheses of a call
  display_bracket,   // the brackets of a list or dict display
  optional_paren,    // parentheses around an assigned value; invisible until a split shows them
  import_paren,      // parentheses around imported names; invisible until a split shows them
};

using LeafId = std::uint32_t;
inline constexpr LeafId kNoLeaf = UINT32_MAX;

// Members ordered so that a leaf takes 12 bytes: a statement may hold millions of them.
struct Leaf {
  Kind kind;
  Role role = Role::plain;
  bool space_before : 1 = false;  // one space before the leaf; cleared where a split starts a line with it
  bool spaced : 1 = false;        // whether the leaf follows a space when its statement stands on one line
  bool wide : 1 = false;          // the text takes other than one column a byte (Arena::columns)
  std::int16_t depth : 13 = 0;    // bracket depth within the line that last tracked the leaf
  // A bracket links to another bracket, and only a name, number or string has a text of its own,
  // so the two share their place.
  union {
    // For a closing bracket, its opening bracket (`opening`); for an opening bracket, the bracket
    // that was open around it when its line tracked it (`enclosing`): the tracker's stack of open
    // brackets, linked through the leaves rather than held in a list per line. No leaf needs both.
    LeafId link = kNoLeaf;
    // A name, number or string: its text in the arena's text (Arena::text). Punctuation takes its
    // text from its kind: `size` is 1, or 0 for invisible parentheses.
    std::uint32_t text;
  };
  std::uint32_t size = 0;

  bool empty() const { return size == 0; }
  LeafId opening() const { return link; }
  LeafId enclosing() const { return link; }
};

static_assert(sizeof(Leaf) == 12);

inline bool is_opening(Kind k) { return k == Kind::lpar || k == Kind::lsqb || k == Kind::lbrace; }
inline bool is_closing(Kind k) { return k == Kind::rpar || k == Kind::rsqb || k == Kind::rbrace; }
inline bool is_bracket(Kind k) { return is_opening(k) || is_closing(k); }
inline bool has_own_text(Kind k) { return k == Kind::name || k == Kind::number || k == Kind::string; }

// The leaves of one statement, side by side: indexing is one multiplication, which matters as
// the layout looks every leaf up many times per statement. A reference to a leaf lasts until the
// next leaf is added (none is held across an add); a module's statements are laid out one at a
// time, so only one statement's arena is alive at once.
//
// The texts of names, numbers and strings are copied into one text of the arena, which the leaves
// refer to by offset: a reference four times smaller than a pointer and its size, and one block
// rather than one per text. A text whose columns differ from its bytes has them stored in the
// four bytes before it. A short text met again is shared rather than copied: a list of a million
// nulls would otherwise keep "None" a million times.
class Arena {
 public:
  Leaf& operator[](LeafId id) { return leaves_[id]; }
  const Leaf& operator[](LeafId id) const { return leaves_[id]; }
  // Room for about `leaves` leaves, and for their texts up to a bound: the texts of a long
  // statement grow as they need, as a guess of their size could hold memory they never use.
  void reserve(std::size_t leaves) {
    leaves_.reserve(std::max(leaves, kFirstRoom));
    texts_.reserve(std::min(leaves * kTextPerLeaf, kMostTextReserved));
  }
  // Adds a leaf of `text`, its columns measured (a punctuation leaf's text is its own, or empty for
  // invisible parentheses).
  LeafId add(Leaf leaf, std::string_view text) { return push(leaf, text, true); }
  // A leaf whose text is ASCII (names, numbers, punctuation, literals of printable ASCII): one
  // column a byte, without measuring.
  LeafId add_ascii(Leaf leaf, std::string_view text) { return push(leaf, text, false); }
  // A copy of a leaf, viewing the same text.
  LeafId copy(const Leaf& leaf) {
    leaves_.push_back(leaf);
    return static_cast<LeafId>(leaves_.size() - 1);
  }
  // As add_ascii, the text joined from parts.
  LeafId add_ascii(Leaf leaf, std::initializer_list<std::string_view> parts);

  std::string_view text(const Leaf& leaf) const {
    if (!has_own_text(leaf.kind)) return leaf.size == 0 ? std::string_view() : punctuation(leaf.kind);
    return {texts_.data() + leaf.text, leaf.size};
  }
  std::size_t columns(const Leaf& leaf) const {
    if (!leaf.wide) return leaf.size;
    std::uint32_t columns;
    std::memcpy(&columns, texts_.data() + leaf.text - sizeof columns, sizeof columns);
    return columns;
  }
  std::size_t size() const { return leaves_.size(); }
  // Whether the texts outgrew the 4 GiB their offsets reach: the statement cannot be laid out.
  bool overflowed() const { return overflowed_; }

 private:
  static std::string_view punctuation(Kind kind);

  LeafId push(Leaf leaf, std::string_view text, bool measure);
  // The offset of `text` copied to the end of the arena's text, with `columns` before it when
  // given; 0 (and overflowed) past 4 GiB.
  std::uint32_t keep(std::initializer_list<std::string_view> parts, std::size_t size, const std::uint32_t* columns);

  static constexpr std::size_t kFirstRoom = 16;
  static constexpr std::size_t kTextPerLeaf = 4;  // bytes, at a guess (punctuation takes none)
  static constexpr std::size_t kMostTextReserved = std::size_t{64} << 10;
  // Texts of up to eight bytes are looked up among those kept before: the last one kept of each
  // is found by a hash of its bytes.
  struct SharedText {
    std::uint64_t bytes = 0;   // the text, padded with zeros
    std::uint32_t offset = 0;  // in the arena's text, + 1 (0 for none)
    std::uint32_t size = 0;
  };
  static constexpr int kSharedTextBits = 6;
  std::vector<Leaf> leaves_;
  std::vector<char> texts_;
  std::array<SharedText, std::size_t{1} << kSharedTextBits> shared_{};
  bool overflowed_ = false;
};

// Split points of a line, in order: the leaf after which a split may happen and its priority,
// packed in four bytes (the priority in the top bit: a comma or a dot), as a list of a million
// items has a million of them. Most lines hold one or two (an item and its comma), so those stay
// in place, and only a line with more takes a list.
class Delimiters {
 public:
  using Entry = std::pair<LeafId, int>;  // leaf after which a split may happen, priority

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Entry;

    explicit iterator(const std::uint32_t* at) : at_(at) {}
    Entry operator*() const { return {*at_ & ~kDotBit, (*at_ & kDotBit) != 0 ? kDot : kComma}; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++at_;
      return was;
    }
    friend bool operator==(iterator a, iterator b) { return a.at_ == b.at_; }

   private:
    const std::uint32_t* at_;
  };

  // `priority` is kCommaPriority or kDotPriority.
  void emplace_back(LeafId id, int priority) {
    const std::uint32_t entry = id | (priority == kDot ? kDotBit : 0);
    if (size_ < kInline) {
      inline_[size_++] = entry;
      return;
    }
    push_spilled(entry);
  }
  bool empty() const { return size_ == 0; }
  iterator begin() const { return iterator(size_ <= kInline ? inline_.data() : spilled_.data()); }
  iterator end() const { return iterator((size_ <= kInline ? inline_.data() : spilled_.data()) + size_); }

 private:
  static constexpr int kComma = 18;
  static constexpr int kDot = 1;
  // Leaf ids stay far below 2^31: a statement of that many leaves would not be held at all.
  static constexpr std::uint32_t kDotBit = std::uint32_t{1} << 31;
  static constexpr std::size_t kInline = 2;
  // Out of line, so that the common case stays small enough for BracketTracker::mark to be inlined.
  void push_spilled(std::uint32_t entry);
  std::array<std::uint32_t, kInline> inline_{};
  std::vector<std::uint32_t> spilled_;
  std::size_t size_ = 0;
};

inline constexpr int kCommaPriority = 18;
inline constexpr int kDotPriority = 1;
static_assert(kCommaPriority == 18 && kDotPriority == 1, "Delimiters packs these two priorities");

// Bracket depths and split points of one line, computed as leaves are appended.
struct BracketTracker {
  int depth = 0;
  LeafId previous = kNoLeaf;
  Delimiters delimiters;
  LeafId innermost_open = kNoLeaf;                  // the top of the stack of open brackets
  std::vector<LeafId> invisible;                    // optional parentheses seen

  // Always inline: the layout tracks every leaf several times per statement, and a call per leaf
  // (saving and restoring six registers) costs as much as the tracking itself.
  [[gnu::always_inline]] void mark(Arena& arena, Leaf& leaf, LeafId id);
  int max_priority(LeafId exclude = kNoLeaf) const;
  int count_with_priority(int priority) const;
  int priority_of(LeafId id) const;
};

// The leaves of a line: a run of the list of the line it was split from, and at most one leaf
// after the run (the comma a split adds to its last line). A split makes lines of runs of its
// line rather than copies of them: a statement of a million items is split at several brackets
// in turn, each holding nearly all of its leaves.
class LeafRun {
 public:
  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = LeafId;
    using difference_type = std::ptrdiff_t;
    using pointer = const LeafId*;
    using reference = LeafId;

    iterator() = default;
    iterator(const LeafRun* run, std::size_t i) : run_(run), i_(i) {}
    LeafId operator*() const { return (*run_)[i_]; }
    LeafId operator[](difference_type n) const { return (*run_)[static_cast<std::size_t>(static_cast<difference_type>(i_) + n)]; }
    iterator& operator++() { ++i_; return *this; }
    iterator operator++(int) { iterator was = *this; ++i_; return was; }
    iterator& operator--() { --i_; return *this; }
    iterator operator--(int) { iterator was = *this; --i_; return was; }
    iterator& operator+=(difference_type n) { i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + n); return *this; }
    iterator& operator-=(difference_type n) { return *this += -n; }
    friend iterator operator+(iterator it, difference_type n) { return it += n; }
    friend iterator operator+(difference_type n, iterator it) { return it += n; }
    friend iterator operator-(iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(iterator a, iterator b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(iterator a, iterator b) { return a.i_ == b.i_; }
    friend auto operator<=>(iterator a, iterator b) { return a.i_ <=> b.i_; }

   private:
    const LeafRun* run_ = nullptr;
    std::size_t i_ = 0;
  };

  LeafRun() = default;
  LeafRun(std::span<const LeafId> run, LeafId extra = kNoLeaf)  // NOLINT: a run
      : data_(run.data()), size_(run.size()), extra_(extra) {}
  // The leaves `first`, `first + 1`, ... `first + size - 1`: a statement's leaves in their order,
  // which is the order the arena holds them in, without a list.
  static LeafRun sequence(LeafId first, std::size_t size) {
    LeafRun run;
    run.first_ = first;
    run.size_ = size;
    return run;
  }

  std::size_t size() const { return size_ + (extra_ != kNoLeaf ? 1 : 0); }
  bool empty() const { return size() == 0; }
  [[gnu::always_inline]] LeafId operator[](std::size_t i) const {
    if (i >= size_) return extra_;
    return data_ != nullptr ? data_[i] : first_ + static_cast<LeafId>(i);
  }
  // Calls `f` with each leaf in order: the loops of the layout that visit every leaf of a line, as
  // one loop over the list or the sequence.
  template <class F>
  [[gnu::always_inline]] void each(F f) const {
    if (data_ != nullptr) {
      for (const LeafId* at = data_; at != data_ + size_; ++at) f(*at);
    } else {
      for (LeafId id = first_; id != first_ + size_; ++id) f(id);
    }
    if (extra_ != kNoLeaf) f(extra_);
  }
  // Calls `f(index, leaf)` with each leaf from the last to the first, until it returns false.
  template <class F>
  [[gnu::always_inline]] void each_backward(F f) const {
    if (extra_ != kNoLeaf && !f(size_, extra_)) return;
    if (data_ != nullptr) {
      for (std::size_t i = size_; i-- > 0;)
        if (!f(i, data_[i])) return;
    } else {
      for (std::size_t i = size_; i-- > 0;)
        if (!f(i, first_ + static_cast<LeafId>(i))) return;
    }
  }
  LeafId front() const { return (*this)[0]; }
  LeafId back() const { return extra_ != kNoLeaf ? extra_ : (*this)[size_ - 1]; }
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size()}; }
  auto rbegin() const { return std::reverse_iterator<iterator>(end()); }
  auto rend() const { return std::reverse_iterator<iterator>(begin()); }

  // Leaves [from, to) of the run, the leaf after it included where `to` reaches it.
  LeafRun sub(std::size_t from, std::size_t to) const {
    LeafRun part = *this;
    from = std::min(from, size_);
    if (data_ != nullptr)
      part.data_ = data_ + from;
    else
      part.first_ = first_ + static_cast<LeafId>(from);
    part.size_ = std::min(to, size_) - from;
    if (to <= size_) part.extra_ = kNoLeaf;
    return part;
  }
  LeafId extra() const { return extra_; }
  // The run with `leaf` after it in place of any.
  LeafRun with_extra(LeafId leaf) const {
    LeafRun run = *this;
    run.extra_ = leaf;
    return run;
  }

 private:
  const LeafId* data_ = nullptr;  // null for a sequence
  std::size_t size_ = 0;          // of the run, without the leaf after it
  LeafId first_ = 0;              // of a sequence
  LeafId extra_ = kNoLeaf;
};

// A finished line: its indentation and its leaves.
struct LineView {
  int depth = 0;
  LeafRun leaves;

  void render_into(const Arena& arena, std::string& out) const;  // without the line break
  std::size_t width(const Arena& arena) const;
  std::size_t bytes(const Arena& arena) const;  // of the rendered text
};

// A line being laid out. Its leaves view the list of the line it was split from, or its own list
// (`owned`) for a statement's line and a copy made with new leaves: the lines split off a line
// never outlive it. A line moves but is never copied, which would leave its view on the original.
struct Line {
  int depth = 0;
  bool inside_brackets = false;
  bool should_split_rhs = false;
  bool magic_trailing_comma = false;
  LeafRun leaves;
  std::vector<LeafId> owned;
  BracketTracker brackets;

  Line() = default;
  Line(Line&&) = default;
  Line& operator=(Line&&) = default;
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  bool empty() const { return leaves.empty(); }
  // Takes `run` as the line's leaves; the bracket tracker runs over the leaves whose index
  // `tracked` selects, and over every leaf of a line inside brackets.
  template <class Tracked>
  void assign(Arena& arena, LeafRun run, Tracked tracked) {
    leaves = run;
    std::size_t i = 0;
    bool after_comma = false;
    // Inlined at each of the loops of `each`: a call per leaf would cost as much as the tracking.
    run.each([&] [[gnu::always_inline]] (LeafId id) {
      Leaf& leaf = arena[id];
      if (inside_brackets || tracked(i)) {
        // A closing bracket right after a comma keeps its brackets expanded.
        if (is_closing(leaf.kind) && after_comma) magic_trailing_comma = true;
        brackets.mark(arena, leaf, id);
      }
      after_comma = leaf.kind == Kind::comma;
      ++i;
    });
  }
  // Takes `list` as the line's own leaves, every one tracked.
  void own(Arena& arena, std::vector<LeafId> list) {
    owned = std::move(list);
    assign(arena, LeafRun(owned), [](std::size_t) { return true; });
  }
  bool is_import(const Arena& arena) const {
    return !leaves.empty() && arena[leaves.front()].role == Role::keyword_from;
  }
  LineView view() const { return {depth, leaves}; }
  std::string render(const Arena& arena) const;  // without the line break
  void render_into(const Arena& arena, std::string& out) const { view().render_into(arena, out); }
  std::size_t width(const Arena& arena) const { return view().width(arena); }
};

// Finished lines in order, their leaves side by side in one list: a statement may be laid out on
// a million lines, and a Line with its bracket tracker and its own list of leaves is many times
// the size of the two or three leaf ids most of them hold.
class LaidLines {
 public:
  void reserve(std::size_t lines, std::size_t leaves) {
    starts_.reserve(lines);
    leaves_.reserve(leaves);
  }
  void push_back(const Line& line) {
    starts_.push_back({static_cast<std::uint32_t>(leaves_.size()), line.depth});
    line.leaves.each([&](LeafId id) { leaves_.push_back(id); });
  }
  std::size_t size() const { return starts_.size(); }
  LineView operator[](std::size_t i) const {
    const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1].leaf : leaves_.size();
    return {starts_[i].depth, std::span<const LeafId>(leaves_).subspan(starts_[i].leaf, end - starts_[i].leaf)};
  }
  // Drops the lines from `first` on.
  void drop_from(std::size_t first) { erase(first, size()); }
  // Drops the lines [first, last).
  void erase(std::size_t first, std::size_t last) {
    if (first == last) return;
    const std::uint32_t from = starts_[first].leaf;
    const std::uint32_t to = last < starts_.size() ? starts_[last].leaf : static_cast<std::uint32_t>(leaves_.size());
    leaves_.erase(leaves_.begin() + from, leaves_.begin() + to);
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(first),
                  starts_.begin() + static_cast<std::ptrdiff_t>(last));
    for (std::size_t i = first; i < starts_.size(); ++i) starts_[i].leaf -= to - from;
  }
  std::size_t leaf_count() const { return leaves_.size(); }
  // The leaves of every line, in order, taken out of the lines.
  std::vector<LeafId> take_leaves() && {
    starts_ = std::vector<Start>();  // freed (`= {}` would keep the memory, emptied)
    return std::move(leaves_);
  }

 private:
  struct Start {
    std::uint32_t leaf;  // index of the line's first leaf in leaves_
    int depth;
  };
  std::vector<Start> starts_;
  std::vector<LeafId> leaves_;
};

// Finished lines rendered straight onto the end of a text, each ended by a line break: lines
// wanted only as text (a statement's last pass, and each pass over a module's text), so that a
// statement laid out on a million lines holds its text alone rather than a list of its lines
// beside it. A position is a byte offset in the text, and an attempt given up takes its lines
// back off the end as it does from LaidLines. A line is rendered as it is laid: the layout changes no leaf of a line once it
// is laid (a split changes the leaves of the line it splits, and a second attempt works on copies).
class LineText {
 public:
  LineText(const Arena& arena, std::string& text) : arena_(arena), text_(text) {}
  std::size_t size() const { return text_.size(); }
  void push_back(const Line& line) {
    line.render_into(arena_, text_);
    text_ += '\n';
  }
  void drop_from(std::size_t first) { text_.resize(first); }
  void erase(std::size_t first, std::size_t last) { text_.erase(first, last - first); }
  // The width of the line that starts at `at`; `next` is set to where the line after it starts.
  std::size_t width_at(std::size_t at, std::size_t& next) const {
    std::size_t end = text_.find('\n', at);
    if (end == std::string::npos) end = text_.size();
    next = end + 1;
    return text_width(std::string_view(text_).substr(at, end - at));
  }

 private:
  const Arena& arena_;
  std::string& text_;
};

[[gnu::always_inline]] inline void BracketTracker::mark(Arena& arena, Leaf& leaf, LeafId id) {
  if (is_closing(leaf.kind)) {
    --depth;
    if (innermost_open != kNoLeaf) {
      leaf.link = innermost_open;
      innermost_open = arena[innermost_open].enclosing();
    }
    if (leaf.empty()) invisible.push_back(id);
  }
  leaf.depth = depth;
  if (depth == 0) {
    // A split may come before the dot of a method called on the result of a call (`f(x).g(y)`),
    // never before the dot after a plain name (`DurationUnit.Milliseconds`).
    if (leaf.kind == Kind::dot && leaf.role == Role::attribute_dot && previous != kNoLeaf &&
        is_closing(arena[previous].kind))
      delimiters.emplace_back(previous, kDotPriority);
    if (leaf.kind == Kind::comma) delimiters.emplace_back(id, kCommaPriority);
  }
  if (is_opening(leaf.kind)) {
    leaf.link = innermost_open;
    innermost_open = id;
    ++depth;
    if (leaf.empty()) invisible.push_back(id);
  }
  previous = id;
}

}  // namespace kvt::dsl_codegen::format
