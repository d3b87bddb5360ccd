#include "yaml/document.hpp"

#include <yaml.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "nesting/limits.hpp"

namespace kvt::yaml {

// TextStack ---------------------------------------------------------------------------------------

const char* TextStack::push_to_next_block(std::string_view text, std::string_view then) {
  const std::size_t size = text.size() + then.size();
  if (block_ >= blocks_.size() || blocks_[block_].size - used_ < size) {
    // Blocks past the current one hold only released text: reuse the next one if it fits.
    constexpr std::size_t kBlockSize = 64 * 1024;
    std::size_t next = blocks_.empty() ? 0 : block_ + 1;
    if (next == blocks_.size()) blocks_.emplace_back();
    Block& b = blocks_[next];
    if (b.size < size) {
      b.size = std::max(kBlockSize, size);
      b.data = std::make_unique_for_overwrite<char[]>(b.size);
    }
    block_ = next;
    used_ = 0;
  }
  char* out = blocks_[block_].data.get() + used_;
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  if (!then.empty()) std::memcpy(out + text.size(), then.data(), then.size());
  used_ += size;
  return out;
}

// Document ----------------------------------------------------------------------------------------

std::string_view Document::local_tag(const Event& e) {
  std::string_view t = tag(e);
  if (t.empty() || t.front() != '!') return {};
  if (t.size() == 1) return t;
  return t.substr(1);
}

struct Loader::Parser {
  yaml_parser_t parser;
};

namespace {

// libyaml spends time in proportion to the flow nesting depth on every token, so a text nested
// thousands of levels deep would take quadratic time. Readers refuse more than 128 levels anyway;
// parsing stops well past that with the same failure.
constexpr std::size_t kParseNestingLimit = nesting::kYamlParse;

// Events behind the furthest one read that stay in the window: a reader may still look at the
// event it has just taken.
constexpr std::size_t kKeepBehind = 2;
constexpr std::size_t kInitialWindow = 128;
constexpr std::size_t kBatch = 64;
// Text is released only while few events past the collection's end are parsed already (more only
// when an alias made the reader look far ahead).
constexpr std::size_t kReleaseLookahead = 1024;
constexpr std::size_t kMinRelease = 1024;

// The interrupt check is asked once per this many events parsed (a power of two): a few
// milliseconds of parsing, and a cost too small to measure.
constexpr std::size_t kEventsPerInterruptCheck = 16384;

// Every event of the document may be replayed this many times through aliases, and the text of
// its scalars may be copied this many times its own length: a few short aliases of a long scalar
// would otherwise cost far more than the text.
constexpr std::size_t kReplaysPerEvent = 100;
constexpr std::size_t kReplayedBytesPerByte = 100;
// What building the replays may take, whatever the two budgets above allow: a large document
// would otherwise be allowed a hundred times its size in replays, and each replayed event builds a
// value of its own. Any document may build at least the floor, however small: hand-written reuse
// (a few anchored attribute maps named by every model of a file, thousands of times) stays far
// below it, while an alias bomb passes it within a fraction of a second.
constexpr std::size_t kBuiltBytesPerByte = 8;
constexpr std::size_t kBuiltFloor = std::size_t{64} << 20;
// Two kinds of replay are built before the budget knows their whole: replayed text, which a direct
// reader copies as it meets each alias, and the replays of a value built whole that is too long to
// look over ahead, each built as its alias is met. A bomb of either kind would build the floor
// before its refusal, and a long one would hold a hundred times its text: these keep a floor of a
// megabyte.
constexpr std::size_t kBuiltAsMetFloor = std::size_t{1} << 20;
// The events a reader may hold ahead of reading to count a node's replays before building it: each
// costs about 100 bytes in the window.
constexpr std::size_t kLookAheadPerByte = 16;  // input bytes per event
constexpr std::size_t kLookAheadFloor = 1024;

Mark mark_of(const yaml_mark_t& m) {
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  return Mark{static_cast<std::uint32_t>(m.line > kMax ? kMax : m.line),
              static_cast<std::uint32_t>(m.column > kMax ? kMax : m.column)};
}

// libyaml's problem and context as "problem at line L column C, context at line L column C".
std::string parser_error_text(const yaml_parser_t& p) {
  std::string out = p.problem != nullptr ? p.problem : "unknown error";
  if (p.problem_mark.line != 0 || p.problem_mark.column != 0) {
    out += " at line " + std::to_string(p.problem_mark.line + 1) + " column " + std::to_string(p.problem_mark.column + 1);
  } else if (p.problem_offset != 0) {
    out += " at position " + std::to_string(p.problem_offset);
  }
  if (p.context != nullptr) {
    out += ", ";
    out += p.context;
    if ((p.context_mark.line != 0 || p.context_mark.column != 0) &&
        (p.context_mark.line != p.problem_mark.line || p.context_mark.column != p.problem_mark.column)) {
      out += " at line " + std::to_string(p.context_mark.line + 1) + " column " +
             std::to_string(p.context_mark.column + 1);
    }
  }
  return out;
}

struct EventGuard {
  yaml_event_t event;
  ~EventGuard() { yaml_event_delete(&event); }
};

std::string_view view(const yaml_char_t* s) {
  return s == nullptr ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(s));
}

}  // namespace

const Event& Document::anchored(const Event& alias) const {
  static const Event none;
  const Event* e = kept_at(alias.link);
  return e != nullptr ? *e : none;
}

const Event* Document::kept_at(std::size_t n) const {
  auto holds = [n](const KeptRange& r) { return n >= r.first && n - r.first < r.count; };
  if (last_range_ < ranges_.size() && holds(ranges_[last_range_])) {
    const KeptRange& r = ranges_[last_range_];
    return &kept_[r.offset + (n - r.first)];
  }
  // Ranges are recorded in document order and never overlap.
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), n,
                             [](std::size_t v, const KeptRange& r) { return v < r.first; });
  if (it == ranges_.begin()) return nullptr;
  --it;
  if (!holds(*it)) return nullptr;
  last_range_ = static_cast<std::size_t>(it - ranges_.begin());
  return &kept_[it->offset + (n - it->first)];
}

const Event* Document::at_slow(std::size_t n) {
  if (n >= produced_) {
    while (produced_ <= n) {
      if (!produce()) return nullptr;
    }
    // A few events more at once, while libyaml's code is hot.
    for (std::size_t i = 0; i < kBatch && produce(); ++i) {
    }
    if (n > furthest_) furthest_ = n;
    return &window_[n & window_mask_];
  }
  // Behind the window: only events of anchored nodes are read again, through their aliases.
  return kept_at(n);
}

Document::Document(Loader* loader)
    : loader_(loader),
      interrupt_(loader != nullptr ? loader->interrupt_ : nullptr),
      input_size_(loader != nullptr ? loader->input_.size() : 0) {}

ReplayCost Document::anchored_cost(std::uint32_t first) {
  const Event* start = kept_at(first);
  if (start == nullptr) return {1, 0};
  if ((start->kind == EventKind::SequenceStart || start->kind == EventKind::MappingStart) &&
      start->link == Event::kUnclosed && !finished_) {
    // The alias, parsed after the node's start and before its end, lies inside the node it names,
    // which replays itself without end: refused at once rather than held until the node closes.
    return {ReplayCost::kUnbounded, ReplayCost::kUnbounded};
  }
  if (auto it = expansions_.find(first); it != expansions_.end()) return it->second.direct;
  // The text ended inside the node: what there is of it.
  ReplayCost cost;
  for (std::size_t n = first; n < produced_; ++n) {
    const Event* e = kept_at(n);
    if (e == nullptr) break;
    cost += ReplayCost{1, e->text_size};
  }
  return cost;
}

ReplayCost Document::nested_replays_of(std::uint32_t first) {
  ReplayCost direct = anchored_cost(first);
  if (auto it = expansions_.find(first); it != expansions_.end()) return it->second.total;
  return direct;
}

Document::Expansion Document::expansion_of(std::uint32_t first) const {
  if (auto it = expansions_.find(first); it != expansions_.end()) return it->second;
  // Not closed yet where it is named: the alias lies inside the node it names, which replays
  // itself without end.
  constexpr ReplayCost kEndless{ReplayCost::kUnbounded, ReplayCost::kUnbounded};
  return {kEndless, kEndless};
}

void Document::sum_expansion(const Event& e, bool anchored) {
  const auto number = static_cast<std::uint32_t>(produced_);
  Expansion own;
  own.direct = {1, e.text_size};
  own.total = own.direct;
  if (e.kind == EventKind::Alias) own.total += expansion_of(e.link).total;
  auto add_to_parent = [this](const Expansion& x) {
    if (recorded_open_.empty()) return;
    recorded_open_.back().sum.direct += x.direct;
    recorded_open_.back().sum.total += x.total;
  };
  switch (e.kind) {
    case EventKind::SequenceStart:
    case EventKind::MappingStart:
      recorded_open_.push_back({own, number, anchored});
      return;
    case EventKind::SequenceEnd:
    case EventKind::MappingEnd: {
      if (recorded_open_.empty()) return;
      RecordedCollection done = recorded_open_.back();
      recorded_open_.pop_back();
      done.sum.direct += own.direct;
      done.sum.total += own.total;
      if (done.anchored) expansions_[done.first] = done.sum;
      add_to_parent(done.sum);
      return;
    }
    default:
      if (anchored) expansions_[number] = own;
      add_to_parent(own);
  }
}

const Event* Document::ahead(std::size_t n) {
  while (n >= produced_) {
    if (!produce()) return nullptr;
  }
  if (n - window_begin_ < produced_ - window_begin_) return &window_[n & window_mask_];
  return kept_at(n);
}

std::optional<ReplayCost> Document::nested_replays(std::size_t first) {
  ReplayCost cost;
  std::size_t depth = 0;
  const std::size_t look_ahead = std::max(kLookAheadFloor, input_size_ / kLookAheadPerByte);
  for (std::size_t n = first; cost.events < ReplayCost::kUnbounded; ++n) {
    if (n - first > look_ahead && n >= produced_) return std::nullopt;
    const Event* e = ahead(n);
    if (e == nullptr) break;  // the read reports the document's failure
    switch (e->kind) {
      case EventKind::Alias: cost += expansion_of(e->link).total; break;
      case EventKind::SequenceStart:
      case EventKind::MappingStart: ++depth; break;
      case EventKind::SequenceEnd:
      case EventKind::MappingEnd:
        if (depth > 0) --depth;
        break;
      default: break;
    }
    if (depth == 0) break;
  }
  return cost;
}

bool Document::within_replay_budget(const ReplayCost& replayed, std::size_t built, bool built_as_met) {
  const std::size_t built_per_input = input_size_ * kBuiltBytesPerByte;
  if (built > std::max(built_as_met ? kBuiltAsMetFloor : kBuiltFloor, built_per_input)) return false;
  if (replayed.bytes > std::max(kBuiltAsMetFloor, built_per_input)) return false;
  if (replayed.bytes > input_size_ * kReplayedBytesPerByte) return false;
  // The budget of events is a share of the whole document: parse ahead only while what is known
  // so far does not settle it.
  while (replayed.events > produced_ * kReplaysPerEvent && !finished_) {
    if (!produce()) break;
  }
  return replayed.events <= produced_ * kReplaysPerEvent;
}

void Document::finish() {
  while (!finished_) {
    furthest_ = produced_;
    if (!produce()) break;
  }
}

void Document::collection_read(std::optional<TextStack::Mark> mark, std::size_t end) {
  // Only while no reader has looked past the end: the text parsed past it moves.
  if (!mark || end != furthest_ || end - window_begin_ >= produced_ - window_begin_) return;
  if (produced_ - end > kReleaseLookahead) return;
  if (end + 1 == produced_) {
    texts_.release(*mark);
    return;
  }
  // The text of the events parsed past the end moves down to where the collection's began: done
  // when it gives back at least twice what it moves, so that moving costs at most half of the text
  // once. A small collection's text goes with its parent's.
  auto distance = [](TextStack::Mark a, TextStack::Mark b) {
    return a.block == b.block ? b.used - a.used : std::numeric_limits<std::size_t>::max() / 4;
  };
  std::size_t released = distance(*mark, marks_[end & window_mask_]);
  std::size_t ahead = distance(marks_[end & window_mask_], texts_.mark());
  if (released < 2 * ahead + kMinRelease) return;
  moved_.clear();
  for (std::size_t n = end + 1; n < produced_; ++n) {
    const Event& e = window_[n & window_mask_];
    if (e.kept) continue;
    // The text and its tag, side by side as the event keeps them.
    if (e.text_size + e.tag_size != 0) moved_.append(e.text_data, e.text_size + e.tag_size);
  }
  texts_.release(*mark);
  std::size_t at = 0;
  marks_[end & window_mask_] = texts_.mark();
  for (std::size_t n = end + 1; n < produced_; ++n) {
    Event& e = window_[n & window_mask_];
    if (!e.kept) {
      std::string_view both = std::string_view(moved_).substr(at, e.text_size + e.tag_size);
      at += both.size();
      e.text_data = texts_.push(both);
    }
    marks_[n & window_mask_] = texts_.mark();
  }
}

void Document::stop(Error error) {
  error_ = std::move(error);
  finished_ = true;
  if (loader_ != nullptr) {
    loader_->stop();
    loader_->in_document_ = false;
  }
}

void Document::grow_window() {
  std::size_t size = window_.empty() ? kInitialWindow : window_.size() * 2;
  std::vector<Event> grown(size);
  std::vector<TextStack::Mark> grown_marks(size);
  for (std::size_t n = window_begin_; n < produced_; ++n) {
    grown[n & (size - 1)] = window_[n & window_mask_];
    grown_marks[n & (size - 1)] = marks_[n & window_mask_];
  }
  window_ = std::move(grown);
  marks_ = std::move(grown_marks);
  window_mask_ = size - 1;
}

inline Event& Document::slot() {
  // Events no reader can still ask for leave the window.
  std::size_t keep_from = furthest_ > kKeepBehind ? furthest_ - kKeepBehind : 0;
  if (keep_from > window_begin_) window_begin_ = std::min(keep_from, produced_);
  if (produced_ - window_begin_ == window_.size()) [[unlikely]] grow_window();
  Event& e = window_[produced_ & window_mask_];
  e = Event{};
  return e;
}

void Document::commit() {
  marks_[produced_ & window_mask_] = texts_.mark();
  ++produced_;
}

void Document::push(const Event& e) {
  slot() = e;
  commit();
}

bool Document::produce() {
  if (finished_) return false;
  if (loader_ == nullptr || loader_->parser_ == nullptr) {
    finished_ = true;
    return false;
  }
  if ((produced_ & (kEventsPerInterruptCheck - 1)) == 0 && interrupt::stop_requested(interrupt_)) [[unlikely]] {
    stop(Error::interrupted());
    return false;
  }
  EventGuard g;
  if (yaml_parser_parse(&loader_->parser_->parser, &g.event) == 0) {
    stop(Error::syntax(parser_error_text(loader_->parser_->parser)));
    return false;
  }
  const yaml_event_t& ev = g.event;
  // Built in its place in the window: a copy of an event just written field by field would wait
  // for those narrow stores to land before it could load them whole, once per event.
  Event& e = slot();
  e.mark = mark_of(ev.start_mark);
  const yaml_char_t* anchor = nullptr;
  const yaml_char_t* tag = nullptr;
  switch (ev.type) {
    case YAML_DOCUMENT_END_EVENT:
      finished_ = true;
      loader_->in_document_ = false;
      return false;
    case YAML_NO_EVENT:
    case YAML_STREAM_START_EVENT:
    case YAML_DOCUMENT_START_EVENT:
    case YAML_STREAM_END_EVENT:
      // Not inside a document: libyaml closes every document before anything else.
      finished_ = true;
      loader_->stop();
      loader_->in_document_ = false;
      return false;
    case YAML_ALIAS_EVENT: {
      auto it = anchors_.find(std::string(view(ev.data.alias.anchor)));
      if (it == anchors_.end()) {
        stop(Error::unknown_anchor(e.mark));
        return false;
      }
      e.kind = EventKind::Alias;
      e.link = it->second;
      break;
    }
    case YAML_SCALAR_EVENT:
      e.kind = EventKind::Scalar;
      switch (ev.data.scalar.style) {
        case YAML_SINGLE_QUOTED_SCALAR_STYLE: e.style = ScalarStyle::SingleQuoted; break;
        case YAML_DOUBLE_QUOTED_SCALAR_STYLE: e.style = ScalarStyle::DoubleQuoted; break;
        case YAML_LITERAL_SCALAR_STYLE: e.style = ScalarStyle::Literal; break;
        case YAML_FOLDED_SCALAR_STYLE: e.style = ScalarStyle::Folded; break;
        default: e.style = ScalarStyle::Plain; break;
      }
      anchor = ev.data.scalar.anchor;
      tag = ev.data.scalar.tag;
      break;
    case YAML_SEQUENCE_START_EVENT:
    case YAML_MAPPING_START_EVENT:
      if (open_.size() >= kParseNestingLimit) {
        stop(Error::recursion_limit(e.mark));
        return false;
      }
      if (ev.type == YAML_SEQUENCE_START_EVENT) {
        e.kind = EventKind::SequenceStart;
        anchor = ev.data.sequence_start.anchor;
        tag = ev.data.sequence_start.tag;
      } else {
        e.kind = EventKind::MappingStart;
        anchor = ev.data.mapping_start.anchor;
        tag = ev.data.mapping_start.tag;
      }
      e.link = Event::kUnclosed;
      break;
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT:
      e.kind = ev.type == YAML_SEQUENCE_END_EVENT ? EventKind::SequenceEnd : EventKind::MappingEnd;
      break;
  }

  // An anchored node is kept whole (with its text) from its first event to its end; anchors inside
  // it fall within the same range.
  if (anchor != nullptr && !recording_) {
    ranges_.push_back(KeptRange{produced_, kept_.size(), 0});
    recording_ = true;
    recording_depth_ = open_.size();
  }
  // Copied: libyaml's buffer is freed at once and taken again for the next scalar.
  TextStack& store = recording_ ? kept_texts_ : texts_;
  std::string_view value;
  if (e.kind == EventKind::Scalar) {
    value = std::string_view(reinterpret_cast<const char*>(ev.data.scalar.value), ev.data.scalar.length);
    e.text_size = static_cast<std::uint32_t>(value.size());
  }
  if (tag != nullptr) [[unlikely]] {
    std::string_view t = view(tag);
    e.text_data = store.push(value, t);
    e.tag_size = static_cast<std::uint32_t>(t.size());
  } else if (!value.empty()) {
    e.text_data = store.push(value);
  }
  e.kept = recording_;
  if (anchor != nullptr) anchors_[std::string(view(anchor))] = static_cast<std::uint32_t>(produced_);

  if (e.kind == EventKind::SequenceStart || e.kind == EventKind::MappingStart) {
    open_.push_back(recording_ ? kept_.size() : kNotKept);
  } else if (e.kind == EventKind::SequenceEnd || e.kind == EventKind::MappingEnd) {
    if (!open_.empty()) {
      if (open_.back() != kNotKept) kept_[open_.back()].link = static_cast<std::uint32_t>(produced_);
      open_.pop_back();
    }
  }
  if (recording_) {
    sum_expansion(e, anchor != nullptr);
    kept_.push_back(e);
    ++ranges_.back().count;
    if (open_.size() <= recording_depth_) recording_ = false;
  }
  commit();
  return true;
}

// Loader ------------------------------------------------------------------------------------------

Loader::Loader(std::string_view input, interrupt::Check interrupt) : input_(input), interrupt_(interrupt) {
  parser_ = new Parser;
  if (yaml_parser_initialize(&parser_->parser) == 0) {
    delete parser_;
    parser_ = nullptr;
    return;
  }
  yaml_parser_set_input_string(&parser_->parser, reinterpret_cast<const unsigned char*>(input.data()), input.size());
}

Loader::~Loader() { stop(); }

void Loader::stop() {
  if (parser_ != nullptr) {
    yaml_parser_delete(&parser_->parser);
    delete parser_;
    parser_ = nullptr;
  }
}

std::optional<Document> Loader::next_document() {
  if (parser_ == nullptr) {
    if (count_ == 0) {
      // The parser could not even be set up: report it as the first document's failure.
      ++count_;
      Document doc(this);
      doc.finished_ = true;
      doc.error_ = Error::syntax("could not initialise the YAML parser");
      return doc;
    }
    return std::nullopt;
  }
  // The rest of a document left unread: parsed through, so that a failure in it ends the stream
  // as it would have ended a full read.
  std::size_t depth = 0;
  for (std::size_t skipped = 1; in_document_; ++skipped) {
    if ((skipped & (kEventsPerInterruptCheck - 1)) == 0 && interrupt::stop_requested(interrupt_)) {
      stop();
      in_document_ = false;
      return std::nullopt;
    }
    EventGuard g;
    if (yaml_parser_parse(&parser_->parser, &g.event) == 0) {
      stop();
      in_document_ = false;
      return std::nullopt;
    }
    switch (g.event.type) {
      case YAML_DOCUMENT_END_EVENT: in_document_ = false; break;
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT:
        if (++depth > kParseNestingLimit) {
          stop();
          in_document_ = false;
          return std::nullopt;
        }
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        if (depth > 0) --depth;
        break;
      case YAML_STREAM_END_EVENT:
        stop();
        in_document_ = false;
        return std::nullopt;
      default: break;
    }
  }

  const bool first = count_ == 0;
  ++count_;
  Document doc(this);
  if (input_.size() >= std::numeric_limits<std::uint32_t>::max() / 2) {
    doc.stop(Error::syntax("input too large"));
    return doc;
  }
  while (true) {
    EventGuard g;
    if (yaml_parser_parse(&parser_->parser, &g.event) == 0) {
      doc.stop(Error::syntax(parser_error_text(parser_->parser)));
      return doc;
    }
    switch (g.event.type) {
      case YAML_DOCUMENT_START_EVENT:
        in_document_ = true;
        return doc;
      case YAML_STREAM_END_EVENT: {
        stop();
        if (!first) return std::nullopt;
        Event e;
        e.kind = EventKind::Void;
        e.mark = mark_of(g.event.start_mark);
        doc.push(e);
        doc.finished_ = true;
        return doc;
      }
      default:
        continue;
    }
  }
}

}  // namespace kvt::yaml
