#pragma once
// Direct reading: typed readers walk the parse events of one document with a Cursor, one node at
// a time, in a single pass and without building intermediate values. The events are parsed as the
// cursor asks for them (see document.hpp); a text view the cursor gives stays valid until the
// collection holding its node has been read whole.
//
// Every node read takes the node's event (following an alias to the node it names), and a bare
// message error that leaves it is placed there: the node's line and column and the key path of
// the cursor. In the path-tracking setting the innermost value an error leaves also records the
// tracked key path. Two budgets guard against hostile input: 128 nested mappings and sequences
// ("recursion limit exceeded") and 100 replayed events per event of the document, 100 bytes of
// replayed scalar text per byte of the input, and what building the replays takes, each event at
// what its value costs and each byte of text, 8 bytes per byte of the input or 64 MiB (the text
// alone, and the replays of a value too long to count ahead: 8 bytes per byte or 1 MiB)
// ("repetition limit exceeded"): every alias jump counts the events and the text of the node it replays, so
// that a large anchored node named by many aliases costs what it replays, not one unit per alias.
// Buffered reading counts every replay of the node before building any of it, so that a refused
// document costs no more than its text; a node too long to look over first has each alias count
// its whole replay before building it.
#include "nesting/limits.hpp"
#include "result/try.hpp"
#include <concepts>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "yaml/content.hpp"
#include "yaml/document.hpp"
#include "yaml/error.hpp"
#include "yaml/scalar.hpp"

namespace kvt::yaml {

inline constexpr int kNestingLimit = nesting::kYamlDocument;

// What building one replayed event takes, beside its text, in the readers that build values from
// the events (a JSON value, a field, a text, with the room their containers grow into).
inline constexpr std::size_t kBuiltBytesPerEvent = 32;

// State shared by every cursor of one read.
struct ReadState {
  Document* doc = nullptr;
  ReplayCost replayed;      // replayed through aliases so far
  std::size_t built = 0;    // what building the replays takes, as charged (saturating)
  bool track_path = false;  // the path-tracking setting
  bool skipped_values_nest = false;  // a skipped value counts against the nesting limit
  bool prepaid = false;     // inside a buffered node whose replays are counted already
  // Inside a node built whole that was too long to count ahead: every alias counts everything
  // its replay holds before any of it is built, and the aliases inside count nothing more.
  bool whole_per_alias = false;
  std::size_t bytes_per_event = kBuiltBytesPerEvent;  // what the reader at work builds per event
};

class MapAccess;
class SeqAccess;
class VariantAccess;

template <class F, class... A>
using ResultOf = std::invoke_result_t<F, A...>;

class Cursor {
 public:
  Cursor(ReadState& state, std::size_t& pos, const PathFrame* path, int depth = kNestingLimit,
         std::string_view current_tag = {})
      : state_(&state), pos_(&pos), path_(path), depth_(depth), current_tag_(current_tag) {}

  [[nodiscard]] const Document& document() const { return *state_->doc; }
  [[nodiscard]] const PathFrame* path() const { return path_; }
  [[nodiscard]] int remaining_depth() const { return depth_; }
  [[nodiscard]] bool tracking() const { return state_->track_path; }
  // Set while reading the content of a tagged enumeration value: the tag named the variant and is
  // not read again as a tag of the content.
  [[nodiscard]] bool tagged_already() const { return !current_tag_.empty(); }
  [[nodiscard]] std::string_view text(const Event& e) const { return document().text(e); }
  // The local tag that names an enumeration variant ("!Name"), unless the tag was already taken.
  [[nodiscard]] std::string_view variant_tag(const Event& e) const {
    return tagged_already() ? std::string_view{} : document().local_tag(e);
  }
  [[nodiscard]] bool is_empty_plain(const Event& e) const {
    return e.kind == EventKind::Void ||
           (e.kind == EventKind::Scalar && e.style == ScalarStyle::Plain && e.text_size == 0);
  }

  // The event at the read position, not taken. Past the last event: the document's parse failure,
  // or "EOF while parsing a value".
  [[nodiscard]] Result<const Event*> peek() const {
    const Event* e = state_->doc->at(*pos_);
    if (e == nullptr) [[unlikely]] return no_event();
    return e;
  }
  Result<const Event*> next() {
    const Event* e = state_->doc->at(*pos_);
    if (e == nullptr) [[unlikely]] return no_event();
    ++*pos_;
    current_tag_ = {};
    return e;
  }

  // Places a bare message at `mark` and this cursor's path; records the tracked path.
  void place(Error& e, Mark mark) const {
    e.place(mark, path_);
    if (tracking()) e.track(path_);
  }
  [[nodiscard]] Error placed(Error e, Mark mark) const {
    place(e, mark);
    return e;
  }

  // Reads one node: takes its event (an alias is followed), runs `body(event, cursor)` with the
  // cursor after the event, and places a failure at the node.
  template <class F>
  auto node(F&& body) -> ResultOf<F, const Event&, Cursor&> {
    return node_impl(std::forward<F>(body), true);
  }

  // Reads the node an alias names with `read(cursor)`, counting the jump.
  template <class F>
  auto through_alias(const Event& alias, F&& read) -> ResultOf<F, Cursor&> {
    // Taken first: counting the jump may parse ahead, which moves the window `alias` lives in.
    std::size_t pos = alias.link;
    KVT_TRY_ASSIGN(whole, count_jump(alias));
    PathFrame frame{PathFrame::Kind::Alias, path_};
    Cursor sub(*state_, pos, &frame, depth_, current_tag_);
    if (!whole) return read(sub);
    // Everything the replay holds is counted: the aliases inside it count nothing more.
    state_->prepaid = true;
    auto r = read(sub);
    state_->prepaid = false;
    return r;
  }

  // Skips one node whole, whatever it holds; aliases are not followed. In the setting where
  // skipped values nest (ReadState::skipped_values_nest), its collections count against the
  // nesting left to the cursor, as if they were read ("recursion limit exceeded").
  Status skip();

  // Scalars --------------------------------------------------------------------------------------

  // Any scalar's text as written (a view into the document); a sequence or mapping fails with
  // "invalid type: ..., expected <expected>".
  Result<std::string_view> read_str(std::string_view expected = "a string");
  // A boolean word (true, True, TRUE, false, False, FALSE, or !!bool); else invalid type.
  Result<bool> read_bool(std::string_view expected = "a boolean");
  // A plain integer from 0 to 2^64-1 (decimal, 0x, 0o, 0b, optional +); else invalid type.
  Result<std::uint64_t> read_u64(std::string_view expected = "u64");
  // A plain integer in the signed 64-bit range; a larger one is an invalid value.
  Result<std::int64_t> read_i64(std::string_view expected = "i64");
  // A plain number (integers convert); else invalid type.
  Result<double> read_f64(std::string_view expected = "f64");
  // A scalar as the core schema reads it, handed to `accept(resolved, event)`; a sequence or
  // mapping fails with invalid type.
  template <class F>
  auto scalar(std::string_view expected, F&& accept) -> ResultOf<F, const Resolved&, const Event&> {
    return node([&](const Event& e, Cursor& c) -> ResultOf<F, const Resolved&, const Event&> {
      if (e.kind != EventKind::Scalar) return fail(invalid_type_of(c.document(), e, expected, c.tagged_already()));
      auto r = resolve_scalar(c.document(), e, c.tagged_already());
      if (!r) return fail(r.error());
      return accept(*r, e);
    });
  }
  // "invalid type: <what the scalar reads as>, expected <expected>".
  [[nodiscard]] static Error invalid_type(const Resolved& r, std::string_view expected);

  // Optional values: a null (a plain empty, ~, null, Null or NULL scalar; !!null with a null word)
  // is taken and gives nothing; any other node is read by `read(cursor)`.
  template <class F>
  auto optional(F&& read) -> Result<std::optional<typename ResultOf<F, Cursor&>::value_type>>;
  // The same into an existing optional (std::optional or one alike, with reset() and emplace()): a
  // null empties `out`; any other node is read by `read_into(cursor, value)` into a value made in
  // `out` (left unspecified on failure).
  template <class O, class F>
  Status optional_into(O& out, F&& read_into);

  // Mappings and sequences ------------------------------------------------------------------------

  // A mapping (an empty plain scalar reads as an empty one): `visit(MapAccess&)` takes the entries;
  // entries it leaves are counted and fail with "invalid length N, expected map containing M
  // entries". Anything else fails with "invalid type: ..., expected <expected>".
  template <class F>
  auto map(std::string_view expected, F&& visit) -> ResultOf<F, MapAccess&>;
  // The same for a sequence ("invalid length N, expected sequence of M elements").
  template <class F>
  auto seq(std::string_view expected, F&& visit) -> ResultOf<F, SeqAccess&>;
  // Continues a mapping or sequence whose start event `start` was just taken (for readers that
  // dispatch on the node kind themselves); spends one nesting level while it is read.
  template <class F>
  auto visit_mapping(const Event& start, F&& visit) -> ResultOf<F, MapAccess&>;
  template <class F>
  auto visit_sequence(const Event& start, F&& visit) -> ResultOf<F, SeqAccess&>;

  // Enumerations: a scalar names a unit variant; a node tagged "!Name" holds variant Name's content.
  // An untagged sequence or mapping fails with "invalid type: ..., expected a YAML tag starting
  // with '!'". `enum_name` appears only in the message for nested tags.
  template <class F>
  auto enumeration(std::string_view enum_name, F&& visit) -> ResultOf<F, VariantAccess&>;

  // Buffered reading: the whole node as content, plain scalars typed by the core schema. A tagged
  // node fails with "untagged and internally tagged enums do not support enum input". Its
  // replays are counted first, as `prepaid` does.
  Result<Content> read_content();

  // Reads the next node with `read(cursor)` after counting every replay it holds at once, the
  // aliases inside what its aliases name included: for readers that build the whole node, so
  // that an alias bomb is refused before any of it is built ("repetition limit exceeded"). The
  // aliases followed while it reads count nothing more. Inside another such read it only reads.
  // A node too long to look over ahead of reading is read with each alias counting its whole
  // replay, inner aliases included, before building it. `bytes_per_event` is what the reader
  // builds per replayed event.
  template <class F>
  auto prepaid(F&& read, std::size_t bytes_per_event = kBuiltBytesPerEvent) -> ResultOf<F, Cursor&> {
    if (state_->prepaid || state_->whole_per_alias) return read(*this);
    const std::size_t outer_bytes_per_event = state_->bytes_per_event;
    state_->bytes_per_event = bytes_per_event;
    auto counted = count_nested_replays();
    if (!counted) {
      state_->bytes_per_event = outer_bytes_per_event;
      return std::unexpected(std::move(counted.error()));
    }
    bool& mode = *counted ? state_->prepaid : state_->whole_per_alias;
    mode = true;
    auto r = read(*this);
    mode = false;
    state_->bytes_per_event = outer_bytes_per_event;
    return r;
  }

  // Internal: the cursor for a child value (a mapping entry's value, a sequence element).
  [[nodiscard]] Cursor child(const PathFrame* frame) const { return Cursor(*state_, *pos_, frame, depth_); }
  Status enter(Mark mark) {
    if (depth_ == 0) return fail(Error::recursion_limit(mark));
    --depth_;
    return {};
  }
  void leave() { ++depth_; }
  // Counts following `alias`; true when the count covers every alias inside the replay too.
  Result<bool> count_jump(const Event& alias);
  Status end_mapping(std::size_t read, std::optional<TextStack::Mark> texts);
  Status end_sequence(std::size_t read, std::optional<TextStack::Mark> texts);

 private:
  // What visit_mapping and visit_sequence share: one nesting level spent around `visit`, then the
  // container's end (`end` is end_mapping or end_sequence), its failure replacing a success.
  template <class Access, auto End, class F>
  auto visit_container(const Event& start, F&& visit) -> ResultOf<F, Access&>;
  template <class F>
  auto node_impl(F&& body, bool track) -> ResultOf<F, const Event&, Cursor&>;
  // What an optional value finds at the read position, nothing taken: an alias, a null, or a value.
  enum class Ahead : std::uint8_t { alias, null, value };
  Result<Ahead> null_ahead() const;
  // read_content once the node's replays are counted.
  Result<Content> read_content_prepaid(ContentStack& stack);
  // Counts what the next node replays, if it is short enough to look over: true when counted.
  Result<bool> count_nested_replays();
  // Adds `cost` to what the read has replayed; fails past the budget.
  Status charge(const ReplayCost& cost);
  // The document's parse failure, or "EOF while parsing a value".
  [[nodiscard]] Error past_the_end() const;
  // The same as a failed read, out of line: peek and next run for every node.
  [[nodiscard, gnu::cold, gnu::noinline]] Result<const Event*> no_event() const;
  friend class MapAccess;
  friend class VariantAccess;

  ReadState* state_;
  std::size_t* pos_;
  const PathFrame* path_;
  int depth_;
  std::string_view current_tag_;
};

// The entries of a mapping being read.
class MapAccess {
 public:
  MapAccess(Cursor& cursor, bool empty) : c_(cursor), empty_(empty) {}

  // Moves to the next entry; false at the end of the mapping.
  Result<bool> next() {
    if (empty_) return false;
    KVT_TRY_ASSIGN(ev, c_.peek());
    if (ev->kind == EventKind::MappingEnd || ev->kind == EventKind::Void) return false;
    ++len_;
    key_ = {};
    key_taken_ = false;
    key_mark_ = ev->mark;
    return true;
  }
  // The key's text: any scalar (an alias of one too) as written. A sequence or mapping key fails
  // with "invalid type: ..., expected <expected>" placed at the key.
  Result<std::string_view> key(std::string_view expected = "a string") {
    // A scalar key in place, the usual case, is taken here; any other node by the general node walk.
    const Event* e = c_.state_->doc->at(*c_.pos_);
    if (e == nullptr || e->kind != EventKind::Scalar) [[unlikely]] return key_node(expected);
    ++*c_.pos_;
    c_.current_tag_ = {};
    // Returned from the local: a load of the member just stored would wait for the store.
    std::string_view key = c_.text(*e);
    key_mark_ = e->mark;
    key_ = key;
    key_taken_ = true;
    return key;
  }
  // The key as buffered content (for readers that classify keys by their kind).
  Result<Content> key_content();
  // A failure about the key just taken (unknown field, unknown variant): placed at the key, with
  // the key in the tracked path.
  [[nodiscard]] Error key_error(std::string message) const;
  // Reads the entry's value with `read(cursor)`, under the key's path.
  template <class F>
  auto value(F&& read) -> ResultOf<F, Cursor&> {
    PathFrame frame{key_taken_ ? PathFrame::Kind::Key : PathFrame::Kind::Unknown, c_.path(), key_};
    Cursor child = c_.child(&frame);
    auto r = read(child);
    if (!r && c_.tracking()) r.error().track(&frame);
    return r;
  }
  Status skip_value() { return c_.skip(); }
  [[nodiscard]] std::size_t count() const { return len_; }
  [[nodiscard]] Cursor& cursor() { return c_; }
  [[nodiscard]] Mark key_mark() const { return key_mark_; }

 private:
  // A key that is no scalar in place (an alias, a collection, the end of the text).
  Result<std::string_view> key_node(std::string_view expected);

  Cursor& c_;
  bool empty_;
  std::size_t len_ = 0;
  std::string_view key_;
  bool key_taken_ = false;
  Mark key_mark_;
};

// The elements of a sequence being read.
class SeqAccess {
 public:
  SeqAccess(Cursor& cursor, bool empty) : c_(cursor), empty_(empty) {}

  // Moves to the next element; false at the end of the sequence.
  Result<bool> next();
  // Reads the element with `read(cursor)`, under the path "[index]".
  template <class F>
  auto element(F&& read) -> ResultOf<F, Cursor&> {
    PathFrame frame{PathFrame::Kind::Index, c_.path(), {}, len_ - 1};
    Cursor child = c_.child(&frame);
    auto r = read(child);
    if (!r && c_.tracking()) r.error().track(&frame);
    return r;
  }
  Status skip_element() { return c_.skip(); }
  [[nodiscard]] std::size_t count() const { return len_; }
  [[nodiscard]] std::size_t index() const { return len_ - 1; }

 private:
  Cursor& c_;
  bool empty_;
  std::size_t len_ = 0;
};

// How a tagged unit variant refuses a scalar that is no null: "invalid value: string \"x\", expected
// null" (the usual wording), or the invalid-type error, "invalid type: string \"x\", expected unit",
// for the enumerations whose readers describe it so.
enum class NonNullUnit : std::uint8_t { invalid_value, invalid_type };

// The variant named by an enumeration node.
class VariantAccess {
 public:
  VariantAccess(Cursor& cursor, std::string_view name, bool tagged) : c_(cursor), name_(name), tagged_(tagged) {}

  [[nodiscard]] std::string_view name() const { return name_; }
  [[nodiscard]] bool tagged() const { return tagged_; }
  // "unknown variant `x`, expected ..."
  [[nodiscard]] Error unknown(std::span<const std::string_view> names) const;
  // A unit variant: a tagged node must hold a null (another scalar is refused as `non_null` says;
  // a collection: "invalid type: ..., expected unit").
  Status unit(NonNullUnit non_null = NonNullUnit::invalid_value);
  // A variant holding one value, read by `read(cursor)` from the tagged node; a bare name fails
  // with "invalid type: unit variant, expected <expected>".
  template <class F>
  auto newtype(F&& read, std::string_view expected = "newtype variant") -> ResultOf<F, Cursor&> {
    if (!tagged_) return fail_message(decode::invalid_type(decode::Found::of(decode::Found::Kind::UnitVariant), expected));
    PathFrame frame{PathFrame::Kind::Variant, c_.path(), name_};
    Cursor content(*c_.state_, *c_.pos_, &frame, c_.depth_, name_);
    return read(content);
  }

 private:
  Cursor& c_;
  std::string_view name_;
  bool tagged_;
};

// Template bodies -------------------------------------------------------------------------------

// Every function below that adjusts a result before handing it on builds that result in one named
// object which every path returns, so that it is constructed in the caller's place: a record read
// through several levels of nodes is never moved on its way out (GCC elides the copy only when
// every return statement names the same object).

template <class F>
auto Cursor::node_impl(F&& body, bool track) -> ResultOf<F, const Event&, Cursor&> {
  using R = ResultOf<F, const Event&, Cursor&>;
  bool at_node = false;  // false: failed before the node, or placed by the node an alias names
  Mark mark;
  R r = [&]() -> R {
    KVT_TRY_ASSIGN(ev, next());
    // A copy: the body reads on, and the window moves past this event.
    const Event e = *ev;
    if (e.kind == EventKind::Alias) {
      return through_alias(e, [&](Cursor& sub) { return sub.node_impl(std::forward<F>(body), track); });
    }
    at_node = true;
    mark = e.mark;
    return body(e, *this);
  }();
  if (!r && at_node) [[unlikely]] {
    r.error().place(mark, path_);
    if (track && tracking()) r.error().track(path_);
  }
  return r;
}

inline Result<Cursor::Ahead> Cursor::null_ahead() const {
  KVT_TRY_ASSIGN(ev, peek());
  const Event& e = *ev;
  switch (e.kind) {
    case EventKind::Alias: return Ahead::alias;
    case EventKind::Void: return Ahead::null;
    case EventKind::Scalar: break;
    default: return Ahead::value;
  }
  if (e.style != ScalarStyle::Plain || tagged_already()) return Ahead::value;
  std::string_view v = text(e);
  if (document().has_tag(e)) {
    if (document().tag(e) != kTagNull) return Ahead::value;
    // Refused before any node read could place it: placed here, at the value.
    if (!is_null_word(v)) return fail(placed(Error::message(decode::invalid_value(decode::Found::str(v), "null")), e.mark));
    return Ahead::null;
  }
  return v.empty() || is_null_word(v) ? Ahead::null : Ahead::value;
}

template <class F>
auto Cursor::optional(F&& read) -> Result<std::optional<typename ResultOf<F, Cursor&>::value_type>> {
  using T = typename ResultOf<F, Cursor&>::value_type;
  Result<std::optional<T>> out(std::in_place);
  KVT_TRY_ASSIGN(state, null_ahead());
  if (state == Ahead::alias) [[unlikely]] {
    const Event alias = *state_->doc->at(*pos_);
    ++*pos_;
    current_tag_ = {};
    out = through_alias(alias, [&](Cursor& sub) { return sub.optional(std::forward<F>(read)); });
  } else if (state == Ahead::null) {
    ++*pos_;
    current_tag_ = {};
  } else if (auto r = read(*this); r) {
    // The value moves once, into its place in the result.
    out->emplace(std::move(*r));
  } else {
    out = std::unexpected(std::move(r.error()));
  }
  return out;
}

template <class O, class F>
Status Cursor::optional_into(O& out, F&& read_into) {
  KVT_TRY_ASSIGN(state, null_ahead());
  if (state == Ahead::alias) [[unlikely]] {
    const Event alias = *state_->doc->at(*pos_);
    ++*pos_;
    current_tag_ = {};
    return through_alias(alias, [&](Cursor& sub) { return sub.optional_into(out, std::forward<F>(read_into)); });
  }
  if (state == Ahead::null) {
    ++*pos_;
    current_tag_ = {};
    out.reset();
    return {};
  }
  return read_into(*this, out.emplace());
}

template <class Access, auto End, class F>
auto Cursor::visit_container(const Event& start, F&& visit) -> ResultOf<F, Access&> {
  using R = ResultOf<F, Access&>;
  Access access(*this, false);
  std::optional<TextStack::Mark> texts;
  bool entered = false;
  // One named result on every path, so that it is built in the caller's place.
  R r = [&]() -> R {
    KVT_TRY(enter(start.mark));
    entered = true;
    texts = state_->doc->text_mark_after(*pos_ - 1);
    return visit(access);
  }();
  if (entered) {
    // The entries left unread are skipped inside the container, at its nesting level.
    if (r) {
      if (auto end = (this->*End)(access.count(), texts); !end) [[unlikely]] r = std::unexpected(std::move(end.error()));
    }
    leave();
  }
  return r;
}

template <class F>
auto Cursor::visit_mapping(const Event& start, F&& visit) -> ResultOf<F, MapAccess&> {
  return visit_container<MapAccess, &Cursor::end_mapping>(start, std::forward<F>(visit));
}

template <class F>
auto Cursor::visit_sequence(const Event& start, F&& visit) -> ResultOf<F, SeqAccess&> {
  return visit_container<SeqAccess, &Cursor::end_sequence>(start, std::forward<F>(visit));
}

template <class F>
auto Cursor::map(std::string_view expected, F&& visit) -> ResultOf<F, MapAccess&> {
  return node([&](const Event& e, Cursor& c) -> ResultOf<F, MapAccess&> {
    if (e.kind == EventKind::MappingStart) return c.visit_mapping(e, visit);
    if (c.is_empty_plain(e)) {
      MapAccess empty(c, true);
      return visit(empty);
    }
    return fail(invalid_type_of(c.document(), e, expected, c.tagged_already()));
  });
}

template <class F>
auto Cursor::seq(std::string_view expected, F&& visit) -> ResultOf<F, SeqAccess&> {
  return node([&](const Event& e, Cursor& c) -> ResultOf<F, SeqAccess&> {
    if (e.kind == EventKind::SequenceStart) return c.visit_sequence(e, visit);
    if (c.is_empty_plain(e)) {
      SeqAccess empty(c, true);
      return visit(empty);
    }
    return fail(invalid_type_of(c.document(), e, expected, c.tagged_already()));
  });
}

template <class F>
auto Cursor::enumeration(std::string_view enum_name, F&& visit) -> ResultOf<F, VariantAccess&> {
  using R = ResultOf<F, VariantAccess&>;
  KVT_TRY_ASSIGN(ev, peek());
  const Event e = *ev;  // placed at after the visit, when the window has moved on
  auto placed_result = [&](R r) -> R {
    if (!r) place(r.error(), e.mark);
    return r;
  };
  if (tagged_already()) {
    if (e.kind == EventKind::Scalar && e.text_size != 0) {
      ++*pos_;
      current_tag_ = {};
      VariantAccess access(*this, text(e), false);
      return placed_result(visit(access));
    }
    std::string tag(current_tag_);
    return placed_result(fail_message("deserializing nested enum in " + std::string(enum_name) + "::" + tag +
                                      " from YAML is not supported yet"));
  }
  switch (e.kind) {
    case EventKind::Alias:
      ++*pos_;
      return through_alias(e, [&](Cursor& sub) { return sub.enumeration(enum_name, std::forward<F>(visit)); });
    case EventKind::Scalar: {
      std::string_view tag = document().local_tag(e);
      if (!tag.empty()) {
        VariantAccess access(*this, tag, true);
        return placed_result(visit(access));
      }
      ++*pos_;
      VariantAccess access(*this, text(e), false);
      return placed_result(visit(access));
    }
    case EventKind::SequenceStart:
    case EventKind::MappingStart: {
      std::string_view tag = document().local_tag(e);
      if (!tag.empty()) {
        VariantAccess access(*this, tag, true);
        return placed_result(visit(access));
      }
      auto found = decode::Found::of(e.kind == EventKind::MappingStart ? decode::Found::Kind::Map : decode::Found::Kind::Seq);
      return placed_result(fail_message(decode::invalid_type(found, "a YAML tag starting with '!'")));
    }
    case EventKind::Void:
      return fail(Error::end_of_stream());
    default:
      return fail(Error::syntax("unexpected end of a collection"));
  }
}

}  // namespace kvt::yaml
