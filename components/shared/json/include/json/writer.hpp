#pragma once
// Compact JSON output: no whitespace between tokens, strings with the smallest escape set (below)
// and floats in their shortest round-trip form, so that a payload is written byte for byte the
// same every time and reads back as the same value.
//
// Both sinks offer the writer interface every writer of the project shares (the YAML emitter and
// the Python dict builder too), so that generic writers (records, enumerations, unions, lists)
// write text, trees, YAML or dicts alike:
//   begin_map(n) / key / end_map, begin_seq(n) / end_seq, str / boolean / u64 / i64 / f64 / null,
// each returning false once the sink has failed (these two never fail). The sizes are hints.
// JSON sinks also take a whole `value(const Value&)` and a `plain_key` that needs no escaping.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"

namespace kvt::json {

// True when `text` can be written between quotes as it is.
constexpr bool needs_no_escape(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return false;
  }
  return true;
}

// Appends `text` as a JSON string literal: `"` and `\` escaped, \b \t \n \f \r for those control
// characters, \u00xx (lower-case hex) for the other characters below U+0020, all else unchanged.
void append_escaped(std::string& out, std::string_view text);


// Appends a finite double in the shortest form that reads back to the same value: plain decimals
// with at least one fraction digit from 1e-5 up to below 1e16 ("1.0", "0.001"), an exponent
// outside that range ("1e16", "1.5e-7"); non-finite values are written as null.
void append_f64(std::string& out, double value);

// Appends compact JSON to a string. It writes through a cursor into spare capacity, so the string
// holds exactly the text only after `flush()` or the writer's destruction; don't read or change it
// in between.
class TextWriter {
 public:
  explicit TextWriter(std::string& out) : out_(out), length_(out.size()) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter() { flush(); }

  // Trims the string to the text written so far.
  void flush() { out_.resize(length_); }

  bool begin_map(std::size_t = 0) {
    punctuation('{');
    return true;
  }
  bool end_map() {
    closing('}');
    return true;
  }
  bool begin_seq(std::size_t = 0) {
    punctuation('[');
    return true;
  }
  bool end_seq() {
    closing(']');
    return true;
  }
  bool key(std::string_view name);
  // A key known to need no escaping (a record's declared key).
  bool plain_key(std::string_view name);
  bool null() { return literal("null"); }
  bool boolean(bool b) { return literal(b ? std::string_view("true") : std::string_view("false")); }
  bool u64(std::uint64_t v);
  bool i64(std::int64_t v);
  bool f64(double v);
  bool str(std::string_view s);
  bool value(const Value& v);

 private:
  // At least n writable bytes at the cursor.
  char* room(std::size_t n) {
    if (out_.size() - length_ < n) grow(n);
    return out_.data() + length_;
  }
  void grow(std::size_t n);
  void commit(const char* end) { length_ = static_cast<std::size_t>(end - out_.data()); }
  void punctuation(char c) {
    char* d = room(2);
    if (need_comma_) *d++ = ',';
    *d++ = c;
    commit(d);
    need_comma_ = false;
  }
  void closing(char c) {
    char* d = room(1);
    *d++ = c;
    commit(d);
    need_comma_ = true;
  }
  bool literal(std::string_view text);
  void escaped_tail(std::string_view rest);

  std::string& out_;
  std::size_t length_;  // of the text; the string may be longer while writing
  bool need_comma_ = false;
};

// Builds a Value through the sink interface. Objects keep their members in the order written.
class ValueBuilder {
 public:
  bool begin_map(std::size_t = 0) { return open(Value(Object())); }
  bool end_map() { return close(); }
  bool begin_seq(std::size_t = 0) { return open(Value(Array())); }
  bool end_seq() { return close(); }
  bool key(std::string_view name) {
    key_.assign(name);
    return true;
  }
  bool plain_key(std::string_view name) { return key(name); }
  bool null() { return add(Value()); }
  bool boolean(bool b) { return add(Value(b)); }
  bool u64(std::uint64_t v) { return add(Value(v)); }
  bool i64(std::int64_t v) { return add(Value(v)); }
  bool f64(double v) { return add(Value(v)); }
  bool str(std::string_view s) { return add(Value(s)); }
  bool value(const Value& v) { return add(v); }

  // The finished value.
  [[nodiscard]] Value take() && { return std::move(root_); }

 private:
  Value* place(Value v);
  bool add(Value v) {
    place(std::move(v));
    return true;
  }
  bool open(Value container) {
    open_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Value root_;
  std::vector<Value*> open_;  // the innermost open container last
  std::string key_;
};

// The compact text of a value.
std::string to_string(const Value& value);

}  // namespace kvt::json
