/*
 * Walks the events of one document by position and turns the nodes there into typed values, or
 * into a Content tree when a value is read whole. The ReadState adds up what following aliases
 * costs, and going over the document's budget ends the read with a failure. After a collection's
 * reader is done, end_mapping() and end_sequence() step past the end and refuse entries it left.
 * Failures are returned, and gain key path frames on the way out where tracking is on.
 */
#include "yaml/cursor.hpp"

#include "result/try.hpp"

#include <cmath>
#include <limits>

namespace kvt::yaml {

// A parse failure also ends the events early, so it goes before the plain end of stream, which
// would hide it.
Error Cursor::past_the_end() const {
  if (document().error()) return *document().error();
  return Error::end_of_stream();
}

Result<const Event*> Cursor::no_event() const { return fail(past_the_end()); }

// Adds a replay to the running totals and fails once they pass the document's budget. At 32 bytes
// per event, a node of 10 events and 100 bytes of text adds 10 * 32 + 100 = 420 to built.
Status Cursor::charge(const ReplayCost& cost) {
  state_->replayed += cost;
  // Saturating: a node that names itself from inside replays without end.
  constexpr std::size_t kMax = ReplayCost::kUnbounded;
  const std::size_t per_event = state_->bytes_per_event;
  const std::size_t events = cost.events > kMax / per_event ? kMax : cost.events * per_event;
  state_->built = std::min(kMax, state_->built + std::min(kMax, events + cost.bytes));
  if (!state_->doc->within_replay_budget(state_->replayed, state_->built, state_->whole_per_alias))
    return fail(Error::repetition_limit());
  return {};
}

// Pays for an alias before it is followed. True means that this call has also paid for the aliases
// nested inside the node. Nothing is charged when the replays were prepaid, or they would count
// twice.
Result<bool> Cursor::count_jump(const Event& alias) {
  if (state_->prepaid) return false;
  std::uint32_t first = alias.link;
  if (state_->whole_per_alias) {
    // Built whole: everything the replay holds, the aliases inside it followed in turn.
    KVT_TRY(charge(state_->doc->nested_replays_of(first)));
    return true;
  }
  // The whole anchored node counts, read or not: an upper bound, known before any of it is read.
  // Aliases inside it count again when they are followed, which refuses nested bombs early.
  KVT_TRY(charge(state_->doc->anchored_cost(first)));
  return false;
}

// An alias is passed over as a single event and not followed, so skipping costs no replay budget.
Status Cursor::skip() {
  KVT_TRY_ASSIGN(ev, next());
  switch (ev->kind) {
    case EventKind::Scalar:
    case EventKind::Alias:
    case EventKind::Void:
      return {};
    case EventKind::SequenceStart:
    case EventKind::MappingStart:
      break;
    default:
      return fail(Error::syntax("unexpected end of a collection"));
  }
  // Where skipped values nest, a skipped node has the same limit as one read: its collections count
  // from the level the cursor is at, and the first one past the limit is refused where it starts.
  // Elsewhere only parsing bounds it.
  const std::size_t allowed = !state_->skipped_values_nest ? std::numeric_limits<std::size_t>::max()
                              : depth_ > 0                 ? static_cast<std::size_t>(depth_)
                                                           : 0;
  if (allowed == 0) return fail(Error::recursion_limit(ev->mark));
  std::optional<TextStack::Mark> texts = state_->doc->text_mark_after(*pos_ - 1);
  for (std::size_t depth = 1; depth != 0;) {
    KVT_TRY_ASSIGN(inner, next());
    switch (inner->kind) {
      case EventKind::SequenceStart:
      case EventKind::MappingStart:
        // With two levels left, [[x]] passes and [[[x]]] fails at its third bracket.
        if (++depth > allowed) return fail(Error::recursion_limit(inner->mark));
        break;
      case EventKind::SequenceEnd:
      case EventKind::MappingEnd: --depth; break;
      default: break;
    }
  }
  state_->doc->collection_read(texts, *pos_ - 1);
  return {};
}

// `read` is the number of entries the reader took. The rest are skipped and counted, so that the
// message gives the full length: 3 entries of which 2 were read fail as length 3 against "map
// containing 2 entries".
Status Cursor::end_mapping(std::size_t read, std::optional<TextStack::Mark> texts) {
  std::size_t total = read;
  while (true) {
    KVT_TRY_ASSIGN(ev, peek());
    if ((ev)->kind == EventKind::MappingEnd) break;
    ++total;
    if (auto s = skip(); !s) return s;
    if (auto s = skip(); !s) return s;
  }
  state_->doc->collection_read(texts, (*pos_)++);
  if (total != read) {
    std::string expected = read == 1 ? "map containing 1 entry" : "map containing " + std::to_string(read) + " entries";
    return fail_message(decode::invalid_length(total, expected));
  }
  return {};
}

// As end_mapping(), with one node to skip per element: [1, 2, 3] read as a pair fails with length
// 3.
Status Cursor::end_sequence(std::size_t read, std::optional<TextStack::Mark> texts) {
  std::size_t total = read;
  while (true) {
    KVT_TRY_ASSIGN(ev, peek());
    if ((ev)->kind == EventKind::SequenceEnd) break;
    ++total;
    if (auto s = skip(); !s) return s;
  }
  state_->doc->collection_read(texts, (*pos_)++);
  if (total != read) {
    std::string expected =
        read == 1 ? "sequence of 1 element" : "sequence of " + std::to_string(read) + " elements";
    return fail_message(decode::invalid_length(total, expected));
  }
  return {};
}

Error Cursor::invalid_type(const Resolved& r, std::string_view expected) {
  return Error::message(decode::invalid_type(found_of(r), expected));
}

// The text is taken without resolving it, so a plain 12 or null reads as "12" or "null". The view
// points into text the document may release once an enclosing collection ends; copy what must live
// longer.
Result<std::string_view> Cursor::read_str(std::string_view expected) {
  // A scalar in place, the usual case, is taken without the general node walk.
  if (const Event* e = state_->doc->at(*pos_); e != nullptr && e->kind == EventKind::Scalar) {
    ++*pos_;
    current_tag_ = {};
    return text(*e);
  }
  return node([&](const Event& e, Cursor& c) -> Result<std::string_view> {
    if (e.kind == EventKind::Scalar) return c.text(e);
    return fail(invalid_type_of(c.document(), e, expected, c.tagged_already()));
  });
}

Result<bool> Cursor::read_bool(std::string_view expected) {
  return scalar(expected, [&](const Resolved& r, const Event&) -> Result<bool> {
    if (r.kind == Resolved::Kind::Bool) return r.b;
    return fail(invalid_type(r, expected));
  });
}

// A negative number arrives as I64 and one beyond 64 bits as BigU or BigI; both fail as a wrong
// type.
Result<std::uint64_t> Cursor::read_u64(std::string_view expected) {
  return scalar(expected, [&](const Resolved& r, const Event&) -> Result<std::uint64_t> {
    if (r.kind == Resolved::Kind::U64) return r.u;
    return fail(invalid_type(r, expected));
  });
}

Result<std::int64_t> Cursor::read_i64(std::string_view expected) {
  return scalar(expected, [&](const Resolved& r, const Event&) -> Result<std::int64_t> {
    if (r.kind == Resolved::Kind::I64) return r.i;
    // Non-negative integers arrive as U64, so the range is checked here: 9223372036854775807
    // passes, and one more fails as an invalid value rather than an invalid type.
    if (r.kind == Resolved::Kind::U64) {
      if (r.u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(r.u);
      return fail_message(decode::invalid_value(decode::Found::unsigned_integer(r.u), expected));
    }
    return fail(invalid_type(r, expected));
  });
}

// Integers are accepted as well, and beyond 2^53 they may be rounded: 9007199254740993 reads as
// 9007199254740992.
Result<double> Cursor::read_f64(std::string_view expected) {
  return scalar(expected, [&](const Resolved& r, const Event&) -> Result<double> {
    switch (r.kind) {
      case Resolved::Kind::F64: return r.f;
      case Resolved::Kind::U64: return static_cast<double>(r.u);
      case Resolved::Kind::I64: return static_cast<double>(r.i);
      default: return fail(invalid_type(r, expected));
    }
  });
}

namespace {

constexpr std::string_view kEnumInput = "untagged and internally tagged enums do not support enum input";

}  // namespace

// Charges the replays within the node ahead before any of it is built. False means the node is too
// long to look over in advance, and nothing has been charged.
Result<bool> Cursor::count_nested_replays() {
  std::optional<ReplayCost> cost = state_->doc->nested_replays(*pos_);
  if (!cost) return false;
  KVT_TRY(charge(*cost));
  return true;
}

Result<Content> Cursor::read_content() {
  // A replayed node costs its 16 bytes and as much again of the room the stack of items being
  // built grows into.
  return prepaid(
      [](Cursor& c) {
        ContentStack stack;
        return c.read_content_prepaid(stack);
      },
      2 * sizeof(Content));
}

// Each collection notes the stack's size, pushes its items above it and takes them off as one
// node. For [1, [2, 3]] the inner list starts at size 1, pushes 2 and 3, takes both, and is then
// pushed as the second item of the outer one.
Result<Content> Cursor::read_content_prepaid(ContentStack& stack) {
  return node([&](const Event& e, Cursor& c) -> Result<Content> {
    if (!c.variant_tag(e).empty()) return fail_message(std::string(kEnumInput));
    switch (e.kind) {
      case EventKind::Scalar: {
        auto r = resolve_free_form(c.document(), e, c.tagged_already());
        if (!r) return fail(r.error());
        switch (r->kind) {
          case Resolved::Kind::Null: return Content::unit();
          case Resolved::Kind::Bool: return Content::boolean(r->b);
          case Resolved::Kind::U64: return Content::u64(r->u);
          case Resolved::Kind::I64: return Content::i64(r->i);
          case Resolved::Kind::F64: return Content::f64(r->f);
          case Resolved::Kind::BigU:
          case Resolved::Kind::BigI: return fail(invalid_type(*r, "any value"));
          case Resolved::Kind::Str: return Content::string(r->text);
        }
        return Content::unit();
      }
      case EventKind::SequenceStart:
        return c.visit_sequence(e, [&](SeqAccess& seq) -> Result<Content> {
          // The items wait on the stack until the sequence ends; what a failure leaves there goes
          // with the stack.
          const std::size_t first = stack.size();
          while (true) {
            KVT_TRY_ASSIGN(more, seq.next());
            if (!more) break;
            KVT_TRY_ASSIGN(item, seq.element([&](Cursor& ec) { return ec.read_content_prepaid(stack); }));
            stack.push(std::move(item));
          }
          return stack.take(Content::Kind::Seq, first);
        });
      case EventKind::MappingStart:
        return c.visit_mapping(e, [&](MapAccess& map) -> Result<Content> {
          const std::size_t first = stack.size();
          while (true) {
            KVT_TRY_ASSIGN(more, map.next());
            if (!more) break;
            // Keys and values alternate on the shared stack, while the key itself is read with a
            // stack of its own.
            KVT_TRY_ASSIGN(key, map.key_content());
            stack.push(std::move(key));
            KVT_TRY_ASSIGN(value, map.value([&](Cursor& vc) { return vc.read_content_prepaid(stack); }));
            stack.push(std::move(value));
          }
          return stack.take(Content::Kind::Map, first);
        });
      case EventKind::Void:
        return Content::none();
      default:
        return fail(Error::syntax("unexpected end of a collection"));
    }
  });
}

// MapAccess ---------------------------------------------------------------------------------------

Result<std::string_view> MapAccess::key_node(std::string_view expected) {
  // The key is read with the mapping's own path; a key that is not a scalar is unknown in the
  // tracked path.
  auto r = c_.node_impl(
      [&](const Event& e, Cursor& c) -> Result<std::string_view> {
        key_mark_ = e.mark;
        if (e.kind == EventKind::Scalar) return c.text(e);
        return fail(invalid_type_of(c.document(), e, expected, false));
      },
      false);
  if (!r) {
    if (c_.tracking()) {
      PathFrame unknown{PathFrame::Kind::Unknown, c_.path()};
      r.error().track(&unknown);
    }
    return r;
  }
  key_ = *r;
  key_taken_ = true;
  return r;
}

// The mark and text are noted before read_content() moves past the key. Only a scalar in place
// gives the key its name; an alias or a collection does not.
Result<Content> MapAccess::key_content() {
  KVT_TRY_ASSIGN(ev, c_.peek());
  key_mark_ = (ev)->mark;
  if ((ev)->kind == EventKind::Scalar) {
    key_ = c_.text(*ev);
    key_taken_ = true;
  }
  return c_.read_content();
}

// For failures about a key already read: placed at the key's mark and not at the cursor's present
// position. The tracked path names the key only if its text was taken.
Error MapAccess::key_error(std::string message) const {
  Error e = Error::message(std::move(message));
  e.place(key_mark_, c_.path());
  if (c_.tracking()) {
    PathFrame frame{key_taken_ ? PathFrame::Kind::Key : PathFrame::Kind::Unknown, c_.path(), key_};
    e.track(&frame);
  }
  return e;
}

// SeqAccess ---------------------------------------------------------------------------------------

Result<bool> SeqAccess::next() {
  if (empty_) return false;
  // Only looks: the element is left for the caller to read, though len_ already counts it, and an
  // end event stays unread.
  KVT_TRY_ASSIGN(ev, c_.peek());
  if ((ev)->kind == EventKind::SequenceEnd || (ev)->kind == EventKind::Void) return false;
  ++len_;
  return true;
}

// VariantAccess -----------------------------------------------------------------------------------

Error VariantAccess::unknown(std::span<const std::string_view> names) const {
  return Error::message(decode::unknown_variant(name_, names));
}

Status VariantAccess::unit(NonNullUnit non_null) {
  if (!tagged_) return {};
  // The tagged node itself is the content: it must be a null.
  PathFrame frame{PathFrame::Kind::Variant, c_.path(), name_};
  // Shares state and position with c_, so reading the content moves c_ past it too. Passing name_
  // tells the read that the tag has already named the variant.
  Cursor content(*c_.state_, *c_.pos_, &frame, c_.depth_, name_);
  return content.node([&](const Event& e, Cursor& c) -> Status {
    if (e.kind == EventKind::Scalar) {
      std::string_view v = c.text(e);
      // With a variant A, "!A", "!A ~" and "!A null" pass, while "!A ''" fails because a quoted
      // scalar is text even when empty.
      if (e.style == ScalarStyle::Plain && (v.empty() || is_null_word(v))) return {};
      if (non_null == NonNullUnit::invalid_type) return fail(invalid_type_of(c.document(), e, "unit", c.tagged_already()));
      return fail_message(decode::invalid_value(decode::Found::str(v), "null"));
    }
    if (e.kind == EventKind::Void) return {};
    auto found = decode::Found::of(e.kind == EventKind::MappingStart ? decode::Found::Kind::Map : decode::Found::Kind::Seq);
    return fail_message(decode::invalid_type(found, "unit"));
  });
}

}  // namespace kvt::yaml
