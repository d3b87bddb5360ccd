/*
 * Routes events and spans to one process-wide subscriber and tracks the entered span separately
 * for each thread. A Span remembers the sink that opened it and reports there even if another is
 * installed later, so that sink must outlive the open span. An id of 0 turns its operations into
 * no-ops.
 */
#include "tracing/tracing.hpp"

namespace kvt::tracing {

namespace detail {
std::atomic<Subscriber*> g_subscriber{nullptr};
}

namespace {
thread_local SpanId t_current_span = 0;
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::trace: return "TRACE";
    case Level::debug: return "DEBUG";
    case Level::info: return "INFO";
    case Level::warn: return "WARN";
    case Level::error: return "ERROR";
  }
  return "TRACE";
}

Subscriber* set_subscriber(Subscriber* s) {
  // The release half publishes the subscriber's construction to threads that load the pointer with
  // acquire.
  return detail::g_subscriber.exchange(s, std::memory_order_acq_rel);
}

void event(Level level, std::string_view target, std::string_view message,
           std::initializer_list<Field> fields) {
  if (Subscriber* s = subscriber()) s->event(EventRecord{level, target, message, fields, t_current_span});
}

SpanId current_span() { return t_current_span; }

Span::Span(Level level, std::string_view target, std::string_view name,
           std::initializer_list<Field> fields)
    : sink_(subscriber()) {
  if (sink_ != nullptr) id_ = sink_->open_span(SpanRecord{level, target, name, fields});
}

Span& Span::operator=(Span&& other) noexcept {
  if (this != &other) {
    // Close the span held so far, or its id would be lost while still open.
    close();
    sink_ = other.sink_;
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void Span::record(std::string_view name, Value value) const {
  if (id_ != 0) sink_->record(id_, Field{name, value});
}

void Span::set_attribute(std::string_view name, std::string_view value) const {
  if (id_ != 0) sink_->set_attribute(id_, name, value);
}

void Span::set_error_status(std::string_view description) const {
  if (id_ != 0) sink_->set_error_status(id_, description);
}

void Span::close() {
  if (id_ != 0) {
    sink_->close_span(id_);
    id_ = 0;
  }
}

// Saving the previous id lets scopes nest: with span 1 entered, entering and leaving span 2 makes
// 1 current again.
Span::Entered::Entered(const Span& span) : span_(span), previous_(t_current_span) {
  if (span_.id_ != 0) {
    span_.sink_->enter(span_.id_);
    t_current_span = span_.id_;
  }
}

Span::Entered::~Entered() {
  if (span_.id_ != 0) {
    span_.sink_->exit(span_.id_);
    t_current_span = previous_;
  }
}

}  // namespace kvt::tracing
