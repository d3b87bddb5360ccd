#pragma once
// Structured events and spans with a component's module path as target.
//
// Nothing listens unless a Subscriber is installed (the library never installs one), so an event
// costs one relaxed atomic load. Build messages and field values only after checking `enabled()`
// when they cost anything to make:
//
//   if (tracing::enabled()) tracing::event(Level::debug, kTarget, "HTTP response",
//                                          {{"status", status_text}});
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kvt::tracing {

enum class Level : std::uint8_t { trace, debug, info, warn, error };
[[nodiscard]] std::string_view level_name(Level level);

// A field value: borrowed text or a number. Empty fields are declared but not yet recorded.
struct Empty {};
using Value = std::variant<Empty, std::string_view, std::int64_t, std::uint64_t, bool>;

struct Field {
  std::string_view name;
  Value value;
};

using SpanId = std::uint64_t;  // 0: no span (nothing listened when it was opened)

struct EventRecord {
  Level level;
  std::string_view target;
  std::string_view message;
  std::initializer_list<Field> fields;
  SpanId parent;  // the span entered when the event was emitted, or 0
};

struct SpanRecord {
  Level level;
  std::string_view target;
  std::string_view name;
  std::initializer_list<Field> fields;  // every declared field, in order; Empty when unset
};

// Receives everything emitted while it is installed. Called on the emitting thread.
class Subscriber {
 public:
  virtual ~Subscriber() = default;
  virtual void event(const EventRecord& event) = 0;
  virtual SpanId open_span(const SpanRecord& span) = 0;
  // Records a declared field; a name the span did not declare is ignored by the subscriber.
  virtual void record(SpanId span, const Field& field) = 0;
  // OpenTelemetry attributes and status that are not span fields (set through the bridge).
  virtual void set_attribute(SpanId span, std::string_view name, std::string_view value) = 0;
  virtual void set_error_status(SpanId span, std::string_view description) = 0;
  virtual void enter(SpanId span) = 0;
  virtual void exit(SpanId span) = 0;
  virtual void close_span(SpanId span) = 0;
};

namespace detail {
extern std::atomic<Subscriber*> g_subscriber;
}

[[nodiscard]] inline Subscriber* subscriber() {
  return detail::g_subscriber.load(std::memory_order_acquire);
}
[[nodiscard]] inline bool enabled() { return subscriber() != nullptr; }

// Installs `s` (or removes the subscriber with nullptr); returns the previous one. The caller keeps
// `s` alive while it is installed.
Subscriber* set_subscriber(Subscriber* s);

void event(Level level, std::string_view target, std::string_view message,
           std::initializer_list<Field> fields = {});

// One span, open from construction to close() or destruction. Inert when nothing listened at
// construction.
class Span {
 public:
  Span() = default;
  Span(Level level, std::string_view target, std::string_view name,
       std::initializer_list<Field> fields);
  Span(Span&& other) noexcept : sink_(other.sink_), id_(other.id_) { other.id_ = 0; }
  Span& operator=(Span&& other) noexcept;
  Span(const Span&) = delete;
  Span& operator=(const Span&) = delete;
  ~Span() { close(); }

  [[nodiscard]] SpanId id() const { return id_; }
  [[nodiscard]] bool active() const { return id_ != 0; }
  void record(std::string_view name, Value value) const;
  void set_attribute(std::string_view name, std::string_view value) const;
  void set_error_status(std::string_view description) const;
  void close();

  // Enters the span for a scope: events emitted meanwhile name it as their parent.
  class Entered {
   public:
    explicit Entered(const Span& span);
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;
    ~Entered();

   private:
    const Span& span_;
    SpanId previous_;
  };

 private:
  Subscriber* sink_ = nullptr;
  SpanId id_ = 0;
};

// The span entered on this thread, or 0.
[[nodiscard]] SpanId current_span();

}  // namespace kvt::tracing
