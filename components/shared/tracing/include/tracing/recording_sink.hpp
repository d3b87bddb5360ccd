#pragma once
// A subscriber that keeps everything it receives as owned text, for tests that assert events,
// fields and the absence of secrets. Installs itself for its lifetime.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tracing/tracing.hpp"

namespace kvt::tracing {

struct RecordedField {
  std::string name;
  std::string value;  // numbers and booleans in decimal / "true" / "false"; "" when empty
  bool empty = false;
};

struct RecordedEvent {
  Level level;
  std::string target;
  std::string message;
  std::vector<RecordedField> fields;
  SpanId parent;

  [[nodiscard]] const RecordedField* field(std::string_view name) const;
};

struct RecordedSpan {
  SpanId id;
  Level level;
  std::string target;
  std::string name;
  std::vector<RecordedField> fields;  // declared order; recording replaces the value
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string error_status;
  bool has_error_status = false;
  bool closed = false;
  int entered = 0;

  [[nodiscard]] const RecordedField* field(std::string_view name) const;
  [[nodiscard]] const std::string* attribute(std::string_view name) const;
};

class RecordingSink final : public Subscriber {
 public:
  RecordingSink();
  ~RecordingSink() override;
  RecordingSink(const RecordingSink&) = delete;
  RecordingSink& operator=(const RecordingSink&) = delete;

  void event(const EventRecord& event) override;
  SpanId open_span(const SpanRecord& span) override;
  void record(SpanId span, const Field& field) override;
  void set_attribute(SpanId span, std::string_view name, std::string_view value) override;
  void set_error_status(SpanId span, std::string_view description) override;
  void enter(SpanId span) override;
  void exit(SpanId span) override;
  void close_span(SpanId span) override;

  [[nodiscard]] std::vector<RecordedEvent> events() const;
  [[nodiscard]] std::vector<RecordedSpan> spans() const;
  // Events with this message, in order.
  [[nodiscard]] std::vector<RecordedEvent> events_with(std::string_view message) const;
  // Every text the sink received (targets, messages, names, field values, attributes), joined by
  // newlines: what a secret must never be part of.
  [[nodiscard]] std::string everything() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedEvent> events_;
  std::vector<RecordedSpan> spans_;
  SpanId next_id_ = 1;
  Subscriber* previous_;
  RecordedSpan* find(SpanId id);
};

}  // namespace kvt::tracing
