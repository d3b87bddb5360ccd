#include "format/split.hpp"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>

#include "dsl_codegen/format/format_module.hpp"
#include "format/text_width.hpp"
#include "interrupt/check.hpp"

namespace kvt::dsl_codegen::format {

namespace {

constexpr std::size_t kWidth = static_cast<std::size_t>(kLineWidth);

using Omit = std::vector<LeafId>;
using Lines = std::vector<Line>;

bool contains(const Omit& omit, LeafId id) { return std::find(omit.begin(), omit.end(), id) != omit.end(); }

std::size_t code_points(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The length a leaf adds to its line, counted in code points as the trailer search counts it.
std::size_t leaf_length(const Arena& arena, const Leaf& leaf) {
  return (leaf.space_before ? 1 : 0) + code_points(arena.text(leaf));
}

bool is_hidden_paren(const Leaf& leaf) {
  return leaf.role == Role::optional_paren || leaf.role == Role::import_paren;
}

// Brackets whose syntax node is a display or the statement itself: their contents explode one
// item per line once split, where call arguments may stay together on one line.
bool bracket_owned_by_display_or_import(const Leaf& opening) {
  return opening.role == Role::display_bracket || is_hidden_paren(opening);
}

enum class Part { head, body, tail };

struct RhsResult {
  Line head;
  Line body;
  Line tail;
  LeafId opening = kNoLeaf;
  LeafId closing = kNoLeaf;
};

enum class Transform { delimiter_split, right_hand_split };

// The omitted trailers to try, from none to more and more of the line's trailing brackets, each
// chosen only while what follows them still fits on one line. Lazy, like the split attempts it
// feeds: an attempt may show optional parentheses, which the search then counts.
class TrailerOmits {
 public:
  explicit TrailerOmits(const Line& line) : line_(line), index_(line.leaves.size()) {
    length_ = 4 * static_cast<std::size_t>(line.depth);
  }

  const Omit* next(const Arena& arena) {
    if (!started_) {
      started_ = true;
      if (!line_.magic_trailing_comma) return &omit_;
    }
    if (resume_ != kNoLeaf) {
      LeafId id = std::exchange(resume_, kNoLeaf);
      if (!finish_closing(arena, id)) return stop();
    }
    while (!done_ && index_ > 0) {
      --index_;
      LeafId id = line_.leaves[index_];
      const Leaf& leaf = arena[id];
      length_ += leaf_length(arena, leaf);
      if (length_ > kWidth) return stop();
      if (opening_ != kNoLeaf) {
        if (id == opening_) {
          opening_ = kNoLeaf;
        } else if (is_closing(leaf.kind)) {
          inner_.push_back(id);
        }
        continue;
      }
      if (!is_closing(leaf.kind)) continue;
      LeafId prev = index_ > 0 ? line_.leaves[index_ - 1] : kNoLeaf;
      if (prev != kNoLeaf && is_opening(arena[prev].kind)) {
        // Empty brackets cannot be split at; they go with the trailer that holds them.
        inner_.push_back(id);
        continue;
      }
      if (closing_ != kNoLeaf) {
        omit_.push_back(closing_);
        omit_.insert(omit_.end(), inner_.begin(), inner_.end());
        inner_.clear();
        resume_ = id;
        return &omit_;
      }
      if (!finish_closing(arena, id)) return stop();
    }
    return stop();
  }

 private:
  // The rest of the step for a closing bracket, after any attempt it offered has run.
  bool finish_closing(const Arena& arena, LeafId id) {
    LeafId prev = index_ > 0 ? line_.leaves[index_ - 1] : kNoLeaf;
    const Leaf& leaf = arena[id];
    // Brackets with a trailing comma must explode; never omit them.
    if (prev != kNoLeaf && arena[prev].kind == Kind::comma && leaf.opening() != kNoLeaf) return false;
    if (!leaf.empty()) {
      opening_ = leaf.opening();
      closing_ = id;
    }
    return true;
  }

  const Omit* stop() {
    done_ = true;
    return nullptr;
  }

  const Line& line_;
  std::size_t index_;
  std::size_t length_ = 0;
  bool started_ = false;
  bool done_ = false;
  Omit omit_;
  Omit inner_;
  LeafId opening_ = kNoLeaf;
  LeafId closing_ = kNoLeaf;
  LeafId resume_ = kNoLeaf;
};

// Lays lines out into `Out`: LaidLines, or LineText for lines wanted only as text.
template <class Out>
class Splitter {
  // A line as it read before a transform changed its leaves in place (a split clears the space
  // before the leaf that starts a new line and shows optional parentheses). Kept as what the
  // transforms may change rather than as text: the text is wanted only when a part comes out as
  // wide as the line, which is rare, while every line too wide to stand takes a snapshot.
  struct Before {
    static constexpr std::uint8_t kSpaced = 1;  // a space before the leaf
    static constexpr std::uint8_t kShown = 2;   // the leaf's text was visible

    // Written in place at its size, two bits a leaf: every line too wide to stand takes one, and
    // the lines split off a long line are long too.
    Before(const Arena& arena, const Line& line, std::size_t width)
        : line(line), leaves((line.leaves.size() + 3) / 4), width(width) {
      // One pass over the line's list or sequence, each byte stored once its four leaves are in.
      std::size_t i = 0;
      unsigned packed = 0;
      line.leaves.each([&] [[gnu::always_inline]] (LeafId id) {
        const Leaf& leaf = arena[id];
        const auto bits = static_cast<unsigned>(((i != 0 && leaf.space_before) ? kSpaced : 0) | (leaf.empty() ? 0 : kShown));
        packed |= bits << (i % 4 * 2);
        if (i % 4 == 3) {
          leaves[i / 4] = static_cast<std::uint8_t>(packed);
          packed = 0;
        }
        ++i;
      });
      if (i % 4 != 0) leaves[i / 4] = static_cast<std::uint8_t>(packed);
    }

    std::uint8_t at(std::size_t i) const { return static_cast<std::uint8_t>(leaves[i / 4] >> (i % 4 * 2) & 3); }

    std::string text(const Arena& arena) const {
      std::string out(static_cast<std::size_t>(line.depth) * 4, ' ');
      for (std::size_t i = 0; i < line.leaves.size(); ++i) {
        if (at(i) & kSpaced) out += ' ';
        if (at(i) & kShown) out += arena.text(arena[line.leaves[i]]);
      }
      return out;
    }

    const Line& line;
    std::vector<std::uint8_t> leaves;
    std::size_t width;
  };

 public:
  explicit Splitter(Arena& arena) : a_(arena) {}

  // Appends the finished lines of `line` to `out`. `line_width` is the line's width as it stands
  // (the caller has measured it already). Every level of the recursion appends to the one list, and
  // an attempt that is given up takes its lines back off its end: no list of lines per level.
  void transform_line(Line line, bool force_parens, std::size_t line_width, Out& out) {
    // A statement of millions of items takes seconds to lay out: once the interrupt check says
    // stop, the rest is left unsplit (the caller learns of the stop from the check).
    if (interrupted(line.leaves.size()) ||
        (!line.should_split_rhs && !line.magic_trailing_comma && line_width <= kWidth)) {
      out.push_back(line);
      return;
    }
    // The text before any transform: a transform that gives it back unchanged made no progress.
    // (Transforms change leaves in place, so it is taken now.)
    const Before line_str(a_, line, line_width);
    if (line.inside_brackets && run_transformer(line, Transform::delimiter_split, force_parens, line_str, out)) return;
    if (run_transformer(line, Transform::right_hand_split, force_parens, line_str, out)) return;
    out.push_back(line);
  }

 private:
  static void drop_from(Out& out, std::size_t from) { out.drop_from(from); }

  bool fits(LineView line) const { return line.width(a_) <= kWidth; }
  bool fits(const Line& line) const { return fits(line.view()); }
  // Whether the line laid at `at` fits; with `every`, each line from there on.
  bool laid_fit(const LaidLines& out, std::size_t at, bool every) const {
    for (std::size_t i = at; i < out.size(); ++i) {
      if (!fits(out[i])) return false;
      if (!every) break;
    }
    return true;
  }
  bool laid_fit(const LineText& out, std::size_t at, bool every) const {
    for (std::size_t next = at; at < out.size(); at = next) {
      if (out.width_at(at, next) > kWidth) return false;
      if (!every) break;
    }
    return true;
  }

  // Appends the lines the transform makes of `line` to `out`; false, with `out` as it was, when
  // the transform does not apply or makes no progress.
  bool run_transformer(Line& line, Transform transform, bool force_parens, const Before& line_str, Out& out) {
    const std::size_t first = out.size();
    // Each part in turn; false when it is the line unchanged.
    auto take = [&](Line part) {
      std::size_t part_width = part.width(a_);
      if (part_width == line_str.width && part.render(a_) == line_str.text(a_)) return false;
      transform_line(std::move(part), force_parens, part_width, out);
      return true;
    };
    if (transform == Transform::delimiter_split) {
      // The parts of a delimiter split are built one at a time, each just before it is laid out: a
      // list of a million items makes a million parts.
      auto split = delimiter_split(line);
      if (!split) return false;
      const LeafRun& leaves = line.leaves;
      const std::size_t n = leaves.size();
      auto next_delimiter = line.brackets.delimiters.begin();
      const auto end = line.brackets.delimiters.end();
      std::size_t start = 0;
      for (std::size_t i = 0; i < n; ++i) {
        int priority = 0;
        while (next_delimiter != end && (*next_delimiter).first == leaves[i])
          priority = std::max(priority, (*next_delimiter++).second);
        // A part ends after each delimiter of the split's priority, and the last at the line's end.
        if (priority != split->priority && i + 1 != n) continue;
        // A split line starts at its own indentation, without the space it had after a delimiter.
        a_[leaves[start]].space_before = false;
        Line part;
        part.depth = line.depth;
        part.inside_brackets = line.inside_brackets;
        LeafRun run = leaves.sub(start, i + 1);
        if (i + 1 == n && split->comma != kNoLeaf) {
          with_leaf_after(part, run, split->comma);
        } else {
          part.assign(a_, run, [](std::size_t) { return false; });
        }
        start = i + 1;
        if (!take(std::move(part))) {
          drop_from(out, first);
          return false;
        }
        // Stopped: the rest of the parts are left out, as the layout is of no use any more.
        if (stopped_) return true;
      }
    } else {
      auto produced = rhs(line, force_parens);
      if (!produced) return false;
      for (Line& part : *produced) {
        if (!take(std::move(part))) {
          drop_from(out, first);
          return false;
        }
      }
    }
    bool parens_shown = std::any_of(line.brackets.invisible.begin(), line.brackets.invisible.end(),
                                    [&](LeafId id) { return !a_[id].empty(); });
    if (transform != Transform::right_hand_split || force_parens || line.brackets.invisible.empty() ||
        parens_shown || laid_fit(out, first, false))
      return true;
    // The first line is still too wide with the optional parentheses left out: see whether
    // showing them gets every line within the width.
    Line copy = fresh_copy(line);
    const std::size_t second = out.size();
    if (!run_transformer(copy, transform, true, line_str, out)) {
      drop_from(out, first);
      return false;
    }
    if (laid_fit(out, second, true)) {
      out.erase(first, second);
      return true;
    }
    drop_from(out, second);
    return true;
  }

  // The line again with new leaves (same text, same spacing), so that an alternative layout does
  // not see what the first attempt did to brackets.
  Line fresh_copy(const Line& line) {
    Line copy;
    copy.depth = line.depth;
    copy.inside_brackets = line.inside_brackets;
    copy.should_split_rhs = line.should_split_rhs;
    copy.magic_trailing_comma = line.magic_trailing_comma;
    bool first = true;
    std::vector<LeafId> leaves;
    leaves.reserve(line.leaves.size());
    for (LeafId id : line.leaves) {
      Leaf leaf = a_[id];
      leaf.space_before = !first && leaf.spaced;
      if (is_closing(leaf.kind)) leaf.link = kNoLeaf;
      first = false;
      leaves.push_back(a_.copy(leaf));
    }
    copy.own(a_, std::move(leaves));
    return copy;
  }

  // The priority a delimiter split splits at, and the comma it adds to its last line (kNoLeaf for
  // none).
  struct DelimiterSplit {
    int priority = 0;
    LeafId comma = kNoLeaf;
  };

  // Splits at every delimiter of the highest priority: one item per line, a trailing comma added
  // after the last item of a comma-separated list. The lines themselves are built by the caller.
  std::optional<DelimiterSplit> delimiter_split(Line& line) {
    if (line.leaves.empty()) return std::nullopt;
    LeafId last = line.leaves.back();
    int delimiter = line.brackets.max_priority(last);
    if (delimiter == 0) return std::nullopt;
    // Splitting a single attribute off its receiver looks wrong.
    if (delimiter == kDotPriority && line.brackets.count_with_priority(kDotPriority) == 1) return std::nullopt;

    DelimiterSplit split{.priority = delimiter};
    const bool rest = line.brackets.priority_of(last) != delimiter;  // leaves after the last delimiter
    if (rest && delimiter == kCommaPriority && a_[last].kind != Kind::comma)
      split.comma = a_.add_ascii(Leaf{.kind = Kind::comma}, ",");
    return split;
  }

  // Makes `line`'s leaves `run` and `leaf` after it, tracked as a part of a split is. A run ending
  // with the leaf after its own run has them copied into the line's own list (a comma only ever
  // follows a run that ends with none, so this is not expected).
  void with_leaf_after(Line& line, LeafRun run, LeafId leaf) {
    auto untracked = [](std::size_t) { return false; };
    if (run.extra() == kNoLeaf) {
      line.assign(a_, run.with_extra(leaf), untracked);
      return;
    }
    std::vector<LeafId> list(run.begin(), run.end());
    list.push_back(leaf);
    line.owned = std::move(list);
    line.assign(a_, LeafRun(line.owned), untracked);
  }

  // Splits at the last opening bracket (omitting trailers the search chose) so that the first
  // line fits where some choice lets it.
  std::optional<Lines> rhs(Line& line, bool force_parens) {
    TrailerOmits omits(line);
    while (const Omit* omit = omits.next(a_)) {
      auto lines = right_hand_split(line, force_parens, *omit);
      if (!lines) return std::nullopt;
      if (fits(lines->front())) return lines;
    }
    return right_hand_split(line, force_parens, {});
  }

  std::optional<Lines> right_hand_split(Line& line, bool force_parens, const Omit& omit) {
    auto split = first_right_hand_split(line, omit);
    if (!split) return std::nullopt;
    return split_omitting_optional_parens(std::move(*split), line, force_parens, omit);
  }

  // Head up to and including the last opening bracket not omitted, its contents as the body, and
  // the tail from its closing bracket. Empty bracket pairs are passed over.
  std::optional<RhsResult> first_right_hand_split(const Line& line, const Omit& omit) {
    // Each attempt walks the whole line, and a long line may take a few dozen of them: once the
    // interrupt check says stop, no split is found.
    if (interrupted(line.leaves.size())) return std::nullopt;
    // Head, body and tail are consecutive runs of the line: find where the body starts and ends,
    // then copy each run once.
    const LeafRun& leaves = line.leaves;
    const std::size_t n = leaves.size();
    LeafId opening = kNoLeaf, closing = kNoLeaf;
    std::size_t opening_at = n, closing_at = n;
    bool in_body = false;
    leaves.each_backward([&] [[gnu::always_inline]] (std::size_t i, LeafId id) {
      if (in_body) {
        if (id != opening) return true;
        if (i + 1 != closing_at) {
          opening_at = i;
          return false;
        }
        in_body = false;  // an empty pair stays in the tail
        return true;
      }
      if (is_closing(a_[id].kind) && !contains(omit, id)) {
        opening = a_[id].opening();
        closing = id;
        closing_at = i;
        in_body = true;
      }
      return true;
    });
    if (opening == kNoLeaf || closing == kNoLeaf || opening_at == n) return std::nullopt;
    RhsResult r;
    r.head = build_line(leaves.sub(0, opening_at + 1), line, opening, Part::head);
    r.body = build_line(leaves.sub(opening_at + 1, closing_at), line, opening, Part::body);
    r.tail = build_line(leaves.sub(closing_at, n), line, opening, Part::tail);
    r.opening = opening;
    r.closing = closing;
    return r;
  }

  Line build_line(LeafRun leaves, const Line& original, LeafId opening, Part part) {
    Line result;
    result.depth = original.depth;
    if (part == Part::body) {
      result.inside_brackets = true;
      ++result.depth;
      if (!leaves.empty()) {
        a_[leaves.front()].space_before = false;
        // Imported names always end with a comma once they stand on lines of their own.
        if (original.is_import(a_) && a_[leaves.back()].kind != Kind::comma) {
          with_leaf_after(result, leaves, a_.add_ascii(Leaf{.kind = Kind::comma}, ","));
        } else {
          result.assign(a_, leaves, [](std::size_t) { return true; });
        }
      }
    } else if (part == Part::head) {
      const std::vector<bool> track = inside_matching_brackets(leaves);
      result.assign(a_, leaves, [&](std::size_t i) { return static_cast<bool>(track[i]); });
    } else {
      result.assign(a_, leaves, [](std::size_t) { return false; });
    }
    if (part == Part::body && should_explode(result, opening)) result.should_split_rhs = true;
    return result;
  }

  // Which leaves of a head lie within bracket pairs matched inside it (the head ends with an
  // opening bracket and may start inside brackets it does not open).
  std::vector<bool> inside_matching_brackets(const LeafRun& leaves) const {
    std::vector<bool> inside(leaves.size(), false);
    std::size_t start = 0;
    while (start < leaves.size() && !is_opening(a_[leaves[start]].kind)) ++start;
    std::vector<std::size_t> stack;
    for (std::size_t i = start; i < leaves.size(); ++i) {
      Kind k = a_[leaves[i]].kind;
      if (is_opening(k)) stack.push_back(i);
      if (is_closing(k)) {
        if (stack.empty() || !matches(a_[leaves[stack.back()]].kind, k)) break;
        std::size_t from = stack.back();
        stack.pop_back();
        for (std::size_t j = from; j <= i; ++j) inside[j] = true;
      }
    }
    return inside;
  }

  static bool matches(Kind open, Kind close) {
    return (open == Kind::lpar && close == Kind::rpar) || (open == Kind::lsqb && close == Kind::rsqb) ||
           (open == Kind::lbrace && close == Kind::rbrace);
  }

  // A body split off at a bracket goes one item per line at once when it is a comma-separated
  // list ending in a comma, or the contents of a display or of the imported names.
  bool should_explode(const Line& body, LeafId opening) const {
    if (body.leaves.empty()) return false;
    LeafId last = body.leaves.back();
    if (body.brackets.max_priority(last) != kCommaPriority) return false;
    return a_[last].kind == Kind::comma || bracket_owned_by_display_or_import(a_[opening]);
  }

  std::optional<Lines> split_omitting_optional_parens(RhsResult rhs, const Line& line, bool force_parens,
                                                      const Omit& omit) {
    const Leaf& opening = a_[rhs.opening];
    const Leaf& closing = a_[rhs.closing];
    if (!force_parens && opening.kind == Kind::lpar && opening.empty() && closing.kind == Kind::rpar &&
        closing.empty() && !line.is_import(a_) && can_omit_optional_parens(rhs)) {
      Omit wider = omit;
      wider.push_back(rhs.closing);
      auto without = first_right_hand_split(line, wider);
      if (without && !prefer_optional_parens(*without, rhs)) {
        if (auto r = split_omitting_optional_parens(std::move(*without), line, force_parens, wider)) return r;
      } else if (without) {
        goto show_parens;
      }
      // Splitting without the parentheses failed: they only help if the body can be split.
      if (!can_be_split(rhs.body)) return std::nullopt;
    }
  show_parens:
    show(rhs.opening);
    show(rhs.closing);
    Lines out;
    for (Line* part : {&rhs.head, &rhs.body, &rhs.tail})
      if (!part->empty()) out.push_back(std::move(*part));
    return out;
  }

  void show(LeafId id) {
    Leaf& leaf = a_[id];
    if (leaf.kind == Kind::lpar || leaf.kind == Kind::rpar) leaf.size = 1;
  }

  // Whether to keep the optional parentheses although a split without them exists: only when the
  // assignment's target itself holds brackets and the split without would break inside them.
  bool prefer_optional_parens(const RhsResult& without, const RhsResult& with) const {
    const auto& head = with.head.leaves;
    if (head.size() < 2 || a_[head[head.size() - 2]].kind != Kind::equal) return false;
    if (std::none_of(head.begin(), head.end() - 1, [&](LeafId id) { return is_bracket(a_[id].kind); }))
      return false;
    if (with.head.width(a_) > kWidth - 1) return false;
    bool closing_after_assign = false;
    for (auto it = without.head.leaves.rbegin(); it != without.head.leaves.rend(); ++it) {
      const Leaf& leaf = a_[*it];
      if (leaf.kind == Kind::equal) break;
      if (is_closing(leaf.kind)) {
        closing_after_assign = true;
        break;
      }
    }
    bool split_inside = std::any_of(without.head.leaves.begin(), without.head.leaves.end(),
                                    [&](LeafId id) { return a_[id].kind == Kind::equal; }) &&
                        fits(without.head);
    return !(closing_after_assign || split_inside);
  }

  bool can_omit_optional_parens(const RhsResult& rhs) const {
    const Line& body = rhs.body;
    const auto& bt = body.brackets;
    if (bt.delimiters.empty()) return true;  // without delimiters the parentheses are useless
    int max_priority = bt.max_priority();
    if (bt.count_with_priority(max_priority) > 1) return false;  // several delimiters read better in them
    if (max_priority == kDotPriority) return true;                // a single method call needs none
    if (body.leaves.size() < 2) return false;
    const Leaf& first = a_[body.leaves[0]];
    const Leaf& second = a_[body.leaves[1]];
    if (is_opening(first.kind) && !is_closing(second.kind) && can_omit_opening_paren(body, body.leaves[0]))
      return true;
    const Leaf& penultimate = a_[body.leaves[body.leaves.size() - 2]];
    const Leaf& last = a_[body.leaves.back()];
    if (last.kind == Kind::rpar || last.kind == Kind::rbrace || last.kind == Kind::rsqb) {
      if (is_opening(penultimate.kind)) return false;
      if (can_omit_closing_paren(body, body.leaves.back())) return true;
    }
    return false;
  }

  bool can_omit_opening_paren(const Line& line, LeafId first) const {
    bool remainder = false;
    std::size_t length = 4 * static_cast<std::size_t>(line.depth);
    for (LeafId id : line.leaves) {
      const Leaf& leaf = a_[id];
      if (is_closing(leaf.kind) && leaf.opening() == first) remainder = true;
      if (remainder) {
        length += leaf_length(a_, leaf);
        if (length > kWidth) return false;
        if (is_opening(leaf.kind)) remainder = false;
      }
    }
    return true;
  }

  bool can_omit_closing_paren(const Line& line, LeafId last) const {
    std::size_t length = 4 * static_cast<std::size_t>(line.depth);
    bool seen_other_brackets = false;
    LeafId opening = a_[last].opening();
    for (LeafId id : line.leaves) {
      const Leaf& leaf = a_[id];
      length += leaf_length(a_, leaf);
      if (id == opening) {
        if (seen_other_brackets || length <= kWidth) return true;
      } else if (is_opening(leaf.kind)) {
        seen_other_brackets = true;
      }
    }
    return false;
  }

  // False when the line cannot be split for sure.
  bool can_be_split(const Line& line) const {
    const auto& leaves = line.leaves;
    if (leaves.size() < 2) return false;
    if (a_[leaves[0]].kind == Kind::string && a_[leaves[1]].kind == Kind::dot) {
      int calls = 0, dots = 0;
      LeafId next = leaves.back();
      for (auto it = leaves.rbegin() + 1; it != leaves.rend(); ++it) {
        const Leaf& leaf = a_[*it];
        if (is_opening(leaf.kind)) {
          if (!is_closing(a_[next].kind)) return false;
          ++calls;
        } else if (leaf.kind == Kind::dot) {
          ++dots;
        } else if (leaf.kind == Kind::name) {
          if (!(a_[next].kind == Kind::dot || is_opening(a_[next].kind))) return false;
        } else if (!is_closing(leaf.kind)) {
          return false;
        }
        if (dots > 1 && calls > 1) return false;
        next = *it;
      }
    }
    return true;
  }

  // Counts the work of laying out a line of `leaves` leaves (a long line is walked whole several
  // times) and asks the interrupt check every so often.
  bool interrupted(std::size_t leaves) {
    if (stopped_) return true;
    work_ += leaves + 1;
    if (work_ < next_check_) return false;
    next_check_ = work_ + kWorkPerInterruptCheck;
    stopped_ = interrupt::stop_requested(interrupt_);
    return stopped_;
  }

  // Leaves laid out between two questions to the interrupt check.
  static constexpr std::size_t kWorkPerInterruptCheck = std::size_t{1} << 16;

  Arena& a_;
  interrupt::Check interrupt_ = interrupt::installed();
  std::size_t work_ = 0;
  std::size_t next_check_ = kWorkPerInterruptCheck;
  bool stopped_ = false;
};

}  // namespace

Line statement_line(Arena& arena, std::vector<LeafId> leaves) {
  Line line;
  line.own(arena, std::move(leaves));
  return line;
}

Line statement_line(Arena& arena) {
  Line line;
  line.assign(arena, LeafRun::sequence(0, arena.size()), [](std::size_t) { return true; });
  return line;
}

LaidLines split_line(Arena& arena, Line line) {
  std::size_t width = line.width(arena);
  LaidLines out;
  // Lines split off hold a few leaves each (an item and its comma, a bracket): room for them all
  // at once rather than moving every line at each doubling.
  out.reserve(line.leaves.size() / 2 + 1, line.leaves.size() + line.leaves.size() / 8 + 16);
  Splitter<LaidLines>(arena).transform_line(std::move(line), false, width, out);
  return out;
}

void split_line_into(Arena& arena, Line line, std::string& text) {
  std::size_t width = line.width(arena);
  LineText out(arena, text);
  Splitter<LineText>(arena).transform_line(std::move(line), false, width, out);
}

}  // namespace kvt::dsl_codegen::format
