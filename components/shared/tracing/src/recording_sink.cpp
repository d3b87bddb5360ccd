/*
 * Copies each event and span it is handed into owned strings, since the records it receives only
 * borrow their text. Construction makes the sink the current subscriber and destruction puts the
 * earlier one back. Callbacks find their span by id and ignore ids they don't know. One mutex
 * guards both lists, and readers get copies, so results can be inspected while other threads still
 * emit.
 */
#include "tracing/recording_sink.hpp"

#include <algorithm>

namespace kvt::tracing {

namespace {

RecordedField own(const Field& f) {
  RecordedField out{std::string(f.name), {}, false};
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, Empty>) {
          out.empty = true;
        } else if constexpr (std::is_same_v<V, std::string_view>) {
          out.value.assign(v);
        } else if constexpr (std::is_same_v<V, bool>) {
          // Needs its own branch ahead of the numeric one, where std::to_string would turn true
          // into "1".
          out.value = v ? "true" : "false";
        } else {
          out.value = std::to_string(v);
        }
      },
      f.value);
  return out;
}

std::vector<RecordedField> own_all(std::initializer_list<Field> fields) {
  std::vector<RecordedField> out;
  out.reserve(fields.size());
  for (const Field& f : fields) out.push_back(own(f));
  return out;
}

// Returns the first match or null. The pointer leads into the given container, so it lasts only as
// long as that record and its field list stay unchanged.
template <class Fields>
const RecordedField* find_field(const Fields& fields, std::string_view name) {
  auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == name; });
  return it == fields.end() ? nullptr : &*it;
}

}  // namespace

const RecordedField* RecordedEvent::field(std::string_view name) const { return find_field(fields, name); }
const RecordedField* RecordedSpan::field(std::string_view name) const { return find_field(fields, name); }
const std::string* RecordedSpan::attribute(std::string_view name) const {
  for (const auto& [k, v] : attributes) {
    if (k == name) return &v;
  }
  return nullptr;
}

// previous_ is the last member declared, so the mutex and lists are already built when other
// threads can first reach this sink.
RecordingSink::RecordingSink() : previous_(set_subscriber(this)) {}
// Nested sinks have to be destroyed in reverse order of construction, because each one reinstalls
// the pointer it saved.
RecordingSink::~RecordingSink() { set_subscriber(previous_); }

void RecordingSink::event(const EventRecord& e) {
  std::lock_guard lock(mutex_);
  events_.push_back(RecordedEvent{e.level, std::string(e.target), std::string(e.message),
                                  own_all(e.fields), e.parent});
}

SpanId RecordingSink::open_span(const SpanRecord& s) {
  std::lock_guard lock(mutex_);
  // Ids start at 1, as 0 stands for no span.
  SpanId id = next_id_++;
  spans_.push_back(RecordedSpan{id, s.level, std::string(s.target), std::string(s.name),
                                own_all(s.fields), {}, {}, false, false, 0});
  return id;
}

// The caller must hold mutex_ and use the pointer before releasing it: a later open_span() may
// reallocate spans_, and clear() empties it.
RecordedSpan* RecordingSink::find(SpanId id) {
  for (auto& s : spans_) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

void RecordingSink::record(SpanId span, const Field& field) {
  std::lock_guard lock(mutex_);
  RecordedSpan* s = find(span);
  if (s == nullptr) return;
  for (auto& f : s->fields) {
    if (f.name == field.name) f = own(field);  // undeclared names are ignored
  }
}

void RecordingSink::set_attribute(SpanId span, std::string_view name, std::string_view value) {
  std::lock_guard lock(mutex_);
  // Appends without looking for an existing name, so values set twice are both kept in order.
  if (RecordedSpan* s = find(span)) s->attributes.emplace_back(name, value);
}

void RecordingSink::set_error_status(SpanId span, std::string_view description) {
  std::lock_guard lock(mutex_);
  if (RecordedSpan* s = find(span)) {
    s->error_status.assign(description);
    s->has_error_status = true;
  }
}

void RecordingSink::enter(SpanId span) {
  std::lock_guard lock(mutex_);
  // Counts entries in total; exit() does not lower it, so entering twice in sequence gives 2.
  if (RecordedSpan* s = find(span)) ++s->entered;
}

void RecordingSink::exit(SpanId) {}

void RecordingSink::close_span(SpanId span) {
  std::lock_guard lock(mutex_);
  if (RecordedSpan* s = find(span)) s->closed = true;
}

std::vector<RecordedEvent> RecordingSink::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<RecordedSpan> RecordingSink::spans() const {
  std::lock_guard lock(mutex_);
  return spans_;
}

std::vector<RecordedEvent> RecordingSink::events_with(std::string_view message) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedEvent> out;
  for (const auto& e : events_) {
    if (e.message == message) out.push_back(e);
  }
  return out;
}

std::string RecordingSink::everything() const {
  std::lock_guard lock(mutex_);
  std::string out;
  auto add = [&](std::string_view s) {
    out.append(s);
    out.push_back('\n');
  };
  for (const auto& e : events_) {
    add(e.target);
    add(e.message);
    for (const auto& f : e.fields) add(f.value);
  }
  for (const auto& s : spans_) {
    add(s.target);
    add(s.name);
    for (const auto& f : s.fields) add(f.value);
    for (const auto& [k, v] : s.attributes) add(v);
    add(s.error_status);
  }
  return out;
}

// next_id_ keeps counting, so a span opened before the clear matches nothing afterwards instead of
// updating a newer span.
void RecordingSink::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
  spans_.clear();
}

}  // namespace kvt::tracing
