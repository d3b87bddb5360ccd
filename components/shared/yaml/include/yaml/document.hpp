#pragma once
// One YAML document read as libyaml produces it: parse events in document order, each numbered
// by its place in the document, made on demand while a reader walks the node tree. Every scalar
// keeps its text as written after unquoting, its style and tag; every node keeps its 1-based place
// (stored 0-based); an alias knows the node it names.
//
// The document keeps only what reading can still need: the few events around the read position,
// the text of the collections still being read (released when a collection is read whole), and
// every anchored node whole, since a later alias may replay it. Memory follows the records being
// built, not the length of the text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interrupt/check.hpp"
#include "yaml/error.hpp"

namespace kvt::yaml {

enum class EventKind : std::uint8_t { Scalar, Alias, SequenceStart, SequenceEnd, MappingStart, MappingEnd, Void };
enum class ScalarStyle : std::uint8_t { Plain, SingleQuoted, DoubleQuoted, Literal, Folded };

struct Event {
  static constexpr std::uint32_t kUnclosed = 0xffffffffu;

  EventKind kind = EventKind::Void;
  ScalarStyle style = ScalarStyle::Plain;  // scalars
  bool kept = false;                       // part of an anchored node, kept for its aliases
  Mark mark;                               // where the node starts
  // Alias: the number of the event that starts the anchored node. SequenceStart / MappingStart of
  // an anchored node: the number of its end event once known (kUnclosed until then, or when the
  // text ended early).
  std::uint32_t link = 0;
  std::uint32_t text_size = 0, tag_size = 0;  // size 0 for the tag: untagged
  // The scalar's value, owned by the document, and right after it the resolved tag: one pointer
  // for both keeps an event at 32 bytes, and a document holds many events (its anchored nodes
  // whole, and what a reader looks over ahead of reading).
  const char* text_data = nullptr;
};
static_assert(sizeof(Event) == 32);

// What replaying nodes through aliases costs: events replayed, and bytes of scalar text copied
// (a short alias may name a long scalar). Sums saturate at kUnbounded, which a node that names
// itself from inside reaches.
struct ReplayCost {
  static constexpr std::size_t kUnbounded = static_cast<std::size_t>(-1) / 4;
  std::size_t events = 0;
  std::size_t bytes = 0;
  ReplayCost& operator+=(const ReplayCost& other) {
    events = std::min(kUnbounded, events + other.events);
    bytes = std::min(kUnbounded, bytes + other.bytes);
    return *this;
  }
};

// Standard tags as libyaml resolves "!!int" and friends.
inline constexpr std::string_view kTagNull = "tag:yaml.org,2002:null";
inline constexpr std::string_view kTagBool = "tag:yaml.org,2002:bool";
inline constexpr std::string_view kTagInt = "tag:yaml.org,2002:int";
inline constexpr std::string_view kTagFloat = "tag:yaml.org,2002:float";

// Text storage in blocks that never move, so that views stay valid while more text is added.
// A mark taken earlier gives back everything added after it.
class TextStack {
 public:
  struct Mark {
    std::size_t block = 0;
    std::size_t used = 0;
  };
  // Inline while the text fits the current block: every scalar of the document goes through here.
  [[gnu::always_inline]] const char* push(std::string_view text) {
    if (text.empty()) return nullptr;
    if (block_ < blocks_.size() && blocks_[block_].size - used_ >= text.size()) {
      char* out = blocks_[block_].data.get() + used_;
      std::memcpy(out, text.data(), text.size());
      used_ += text.size();
      return out;
    }
    return push_to_next_block(text, {});
  }
  // `text` and right after it `then`, side by side in one block.
  const char* push(std::string_view text, std::string_view then) {
    if (then.empty()) return push(text);
    return push_to_next_block(text, then);
  }
  [[nodiscard]] Mark mark() const { return {block_, used_}; }
  // Gives back the text added after `m`; a mark above the top gives back nothing.
  void release(Mark m) {
    if (m.block < block_ || (m.block == block_ && m.used < used_)) {
      block_ = m.block;
      used_ = m.used;
    }
  }

 private:
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
  };
  // Appends both texts, in the current block when they fit, else in the next one.
  const char* push_to_next_block(std::string_view text, std::string_view then);
  // Not side by side: mark() right after a push then reads the two with two loads, each served by
  // the store just made, where one wide load of both would wait for the push's store to land.
  std::size_t block_ = 0;
  std::vector<Block> blocks_;
  std::size_t used_ = 0;
};

class Loader;

class Document {
 public:
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() = default;

  [[nodiscard]] static std::string_view text(const Event& e) { return {e.text_data, e.text_size}; }
  [[nodiscard]] static std::string_view tag(const Event& e) {
    if (e.tag_size == 0) return {};
    return {e.text_data + e.text_size, e.tag_size};
  }
  [[nodiscard]] static bool has_tag(const Event& e) { return e.tag_size != 0; }
  // The tag's name when it is a local tag ("!name" gives "name", a lone "!" gives "!"); empty otherwise.
  [[nodiscard]] static std::string_view local_tag(const Event& e);
  // The failure that ended this document before its end (syntax error, unknown anchor), once the
  // parse has reached it; reading past the last event reports it.
  [[nodiscard]] const std::optional<Error>& error() const { return error_; }

  // Event number `n`, parsed as needed; null past the last event. An event stays valid until the
  // read has moved a few events beyond it (readers copy the events they keep).
  const Event* at(std::size_t n) {
    if (n - window_begin_ < produced_ - window_begin_) {
      if (n > furthest_) furthest_ = n;
      return &window_[n & window_mask_];
    }
    return at_slow(n);
  }
  // The first event of the node an alias names.
  [[nodiscard]] const Event& anchored(const Event& alias) const;
  // What following an alias to the anchored node starting at event `first` replays itself: the
  // node's events and the text of its scalars (aliases inside it count when they are followed).
  // Parses ahead as needed.
  ReplayCost anchored_cost(std::uint32_t first);
  // What following an alias to the node starting at event `first` replays with every alias inside
  // it followed in turn, and the aliases inside what they name, and so on.
  ReplayCost nested_replays_of(std::uint32_t first);
  // What reading the node starting at event `first` whole replays through the aliases inside it,
  // and through the aliases inside what they name, and so on. Parses ahead to the node's end
  // without moving the read window, so that a reader can refuse before building anything; nothing
  // when the node is too long to hold its events ahead of reading (a sixteenth of the input's
  // bytes in events, at least 1024): its aliases are then counted as they are met.
  std::optional<ReplayCost> nested_replays(std::size_t first);
  // Whether `replayed` stays within the budget: 100 events per event of the whole document, 100
  // bytes of scalar text per byte of the input, and `built`, what building the replays takes, at
  // most 8 bytes per byte of the input (at least 64 MiB, so that any document may reuse its nodes
  // as freely as people write them), of which the replayed text at most 8 bytes per byte too (at
  // least 1 MiB). `built_as_met`: the replays of a value built whole are built as their aliases
  // are met, the value too long to count them ahead; their floor is 1 MiB too. Parses ahead only
  // as far as needed to know.
  bool within_replay_budget(const ReplayCost& replayed, std::size_t built, bool built_as_met);
  // Parses the rest of the document, keeping nothing.
  void finish();
  // Parses the whole document now, keeping every event, so that its failure is known before
  // reading (for small texts refused as a whole).
  void parse_ahead() {
    while (produce()) {
    }
  }

  // The text of a collection's content is released once the collection is read whole: the mark
  // after the text of its start event (number `start`, just taken), then, once its end event
  // (number `end`) is taken, the release. A node replayed through an alias keeps its text.
  [[nodiscard]] std::optional<TextStack::Mark> text_mark_after(std::size_t start) const {
    if (start - window_begin_ >= produced_ - window_begin_) return std::nullopt;
    if (window_[start & window_mask_].kept) return std::nullopt;
    return marks_[start & window_mask_];
  }
  void collection_read(std::optional<TextStack::Mark> mark, std::size_t end);

 private:
  friend class Loader;
  explicit Document(Loader* loader);
  const Event* at_slow(std::size_t n);
  bool produce();
  void stop(Error error);
  // The place of the next event in the window, cleared, not yet counted as produced; commit()
  // counts it once it is whole. Inline: it runs for every event.
  [[gnu::always_inline]] Event& slot();
  void commit();
  void push(const Event& e);
  // Doubles the window, keeping the events in it (out of line: rare, and push runs per event).
  [[gnu::noinline]] void grow_window();
  const Event* kept_at(std::size_t n) const;

  Loader* loader_ = nullptr;
  interrupt::Check interrupt_ = nullptr;  // asked every few thousand events parsed
  std::size_t input_size_ = 0;  // of the whole text, for the budget of replayed text
  bool finished_ = false;
  std::optional<Error> error_;

  // Events [window_begin_, produced_) by number, in a ring whose size is a power of two.
  std::vector<Event> window_;
  std::vector<TextStack::Mark> marks_;  // the text mark after each event of the window
  std::size_t window_mask_ = 0;
  std::size_t window_begin_ = 0;
  std::size_t produced_ = 0;
  std::size_t furthest_ = 0;  // the furthest event any reader has looked at

  TextStack texts_;    // text of events outside anchored nodes
  std::string moved_;  // text of the events past a released collection, while it moves down

  // Anchored nodes, whole, for aliases: ranges of consecutive events.
  struct KeptRange {
    std::size_t first = 0;   // number of the first event
    std::size_t offset = 0;  // its place in kept_
    std::size_t count = 0;
  };
  std::deque<Event> kept_;
  std::vector<KeptRange> ranges_;
  mutable std::size_t last_range_ = 0;
  TextStack kept_texts_;  // their text
  std::size_t recording_depth_ = 0;  // open collections when the recorded node began
  bool recording_ = false;
  std::unordered_map<std::string, std::uint32_t> anchors_;
  // For each anchored node, by its first event: what following an alias to it costs, itself
  // (`direct`) and with every alias inside it followed in turn (`total`). Summed while the node is
  // parsed, so that no alias chain is walked again, however long.
  struct Expansion {
    ReplayCost direct;
    ReplayCost total;
  };
  std::unordered_map<std::uint32_t, Expansion> expansions_;
  struct RecordedCollection {
    Expansion sum;
    std::uint32_t first = 0;
    bool anchored = false;
  };
  std::vector<RecordedCollection> recorded_open_;  // open collections of the node being recorded
  void sum_expansion(const Event& e, bool anchored);
  [[nodiscard]] Expansion expansion_of(std::uint32_t first) const;
  // Event `n` for a look ahead: parsed as needed, without counting as read.
  const Event* ahead(std::size_t n);
  // Open collections: the kept_ index of the start event of each recorded one, else kNotKept.
  static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);
  std::vector<std::size_t> open_;
};

// Parses a YAML stream document by document with libyaml. A document reads from its loader, which
// must outlive it.
class Loader {
 public:
  // The parse asks `interrupt` every few thousand events and ends with Error::interrupted() when it
  // says stop.
  explicit Loader(std::string_view input, interrupt::Check interrupt = interrupt::installed());
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // The next document, or nothing after the last. A stream without any document gives, on the
  // first call, one document holding a single Void event placed at the end of the stream.
  std::optional<Document> next_document();

 private:
  friend class Document;
  struct Parser;
  void stop();
  std::string_view input_;
  interrupt::Check interrupt_;
  Parser* parser_ = nullptr;  // null once the stream has ended or failed
  std::size_t count_ = 0;
  bool in_document_ = false;  // a document was handed out and has not reached its end
};

}  // namespace kvt::yaml
