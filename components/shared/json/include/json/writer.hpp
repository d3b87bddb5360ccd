#pragma once
// Compact JSON output: no whitespace between tokens, strings escaped and floats formatted as
// serde_json writes them, so that payloads are byte-identical with what the platform's other
// producers write.
//
// Two sinks share one interface, so that generic writers (records, enumerations, lists) can write
// text or build a tree:
//   begin_object / key / end_object, begin_array / end_array,
//   null / boolean / u64 / i64 / f64 / string / value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"

namespace kvt::json {

// Appends `text` as a JSON string literal: `"` and `\` escaped, \b \t \n \f \r for those control
// characters, \u00xx (lower-case hex) for the other characters below U+0020, all else unchanged.
void append_escaped(std::string& out, std::string_view text);

// Appends a finite double in the shortest form that reads back to the same value, laid out as
// serde_json does: "1.0", "0.001", "1e16", "1.5e-7"; non-finite values are written as null.
void append_f64(std::string& out, double value);

class TextWriter {
 public:
  explicit TextWriter(std::string& out) : out_(out) {}

  void begin_object() {
    separate();
    out_ += '{';
    need_comma_ = false;
  }
  void end_object() {
    out_ += '}';
    need_comma_ = true;
  }
  void begin_array() {
    separate();
    out_ += '[';
    need_comma_ = false;
  }
  void end_array() {
    out_ += ']';
    need_comma_ = true;
  }
  void key(std::string_view name) {
    separate();
    append_escaped(out_, name);
    out_ += ':';
    need_comma_ = false;
  }
  void null() { scalar("null"); }
  void boolean(bool b) { scalar(b ? "true" : "false"); }
  void u64(std::uint64_t v);
  void i64(std::int64_t v);
  void f64(double v) {
    separate();
    append_f64(out_, v);
    need_comma_ = true;
  }
  void string(std::string_view s) {
    separate();
    append_escaped(out_, s);
    need_comma_ = true;
  }
  void value(const Value& v);

 private:
  void separate() {
    if (need_comma_) out_ += ',';
  }
  void scalar(std::string_view text) {
    separate();
    out_ += text;
    need_comma_ = true;
  }

  std::string& out_;
  bool need_comma_ = false;
};

// Builds a Value through the sink interface. Objects keep their members in the order written.
class ValueBuilder {
 public:
  void begin_object() { open(Value(Object())); }
  void end_object() { open_.pop_back(); }
  void begin_array() { open(Value(Array())); }
  void end_array() { open_.pop_back(); }
  void key(std::string_view name) { key_.assign(name); }
  void null() { add(Value()); }
  void boolean(bool b) { add(Value(b)); }
  void u64(std::uint64_t v) { add(Value(v)); }
  void i64(std::int64_t v) { add(Value(v)); }
  void f64(double v) { add(Value(v)); }
  void string(std::string_view s) { add(Value(s)); }
  void value(const Value& v) { add(v); }

  // The finished value.
  [[nodiscard]] Value take() && { return std::move(root_); }

 private:
  Value* add(Value v);
  void open(Value container) { open_.push_back(add(std::move(container))); }

  Value root_;
  std::vector<Value*> open_;  // the innermost open container last
  std::string key_;
};

// The compact text of a value.
std::string to_string(const Value& value);

}  // namespace kvt::json
