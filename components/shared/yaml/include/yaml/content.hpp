#pragma once
// Buffered content: a node read ahead of knowing its type, keeping the kind of every scalar (null,
// boolean, integer, floating point, text), the width of every integer (YAML gives 64 bits; Python
// values the smallest of 8, 16, 32 and 64 that holds the number, and identifiers accept positions
// only of some widths) and the order of sequence items and mapping entries, repeated keys included. Untagged and internally tagged unions and collected unknown keys read
// from it; so do records built from Python values. Readers of buffered content report bare
// messages; the direct reader that buffered the node places them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decode/messages.hpp"

namespace kvt::yaml {

class Content {
 public:
  enum class Kind : std::uint8_t { Unit, None, Bool, U64, I64, F64, String, Bytes, Seq, Map };

  Content() = default;
  static Content unit() { return Content(Kind::Unit); }
  static Content none() { return Content(Kind::None); }
  static Content boolean(bool v) {
    Content c(Kind::Bool);
    c.b_ = v;
    return c;
  }
  static Content u64(std::uint64_t v) { return unsigned_integer(v, 64); }
  static Content i64(std::int64_t v) { return signed_integer(v, 64); }
  // An integer of the given width in bits (8, 16, 32 or 64).
  static Content unsigned_integer(std::uint64_t v, std::uint8_t bits) {
    Content c(Kind::U64);
    c.u_ = v;
    c.bits_ = bits;
    return c;
  }
  static Content signed_integer(std::int64_t v, std::uint8_t bits) {
    Content c(Kind::I64);
    c.i_ = v;
    c.bits_ = bits;
    return c;
  }
  static Content f64(double v) {
    Content c(Kind::F64);
    c.f_ = v;
    return c;
  }
  static Content string(std::string v) {
    Content c(Kind::String);
    c.text_ = std::move(v);
    return c;
  }
  static Content bytes(std::string v) {
    Content c(Kind::Bytes);
    c.text_ = std::move(v);
    return c;
  }
  static Content seq(std::vector<Content> items = {}) {
    Content c(Kind::Seq);
    c.items_ = std::move(items);
    return c;
  }
  // Entries are stored as key, value, key, value, ...
  static Content map(std::vector<Content> keys_and_values = {}) {
    Content c(Kind::Map);
    c.items_ = std::move(keys_and_values);
    return c;
  }

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] bool boolean() const { return b_; }
  [[nodiscard]] std::uint64_t u64() const { return u_; }
  [[nodiscard]] std::int64_t i64() const { return i_; }
  [[nodiscard]] double f64() const { return f_; }
  // The width of an integer (U64, I64) in bits.
  [[nodiscard]] std::uint8_t bits() const { return bits_; }
  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] std::string& text() { return text_; }

  [[nodiscard]] const std::vector<Content>& items() const { return items_; }  // Seq
  [[nodiscard]] std::vector<Content>& items() { return items_; }
  [[nodiscard]] std::size_t map_size() const { return items_.size() / 2; }
  [[nodiscard]] const Content& key(std::size_t i) const { return items_[2 * i]; }
  [[nodiscard]] const Content& value(std::size_t i) const { return items_[2 * i + 1]; }
  void push(Content item) { items_.push_back(std::move(item)); }
  void push_entry(Content key, Content value) {
    items_.push_back(std::move(key));
    items_.push_back(std::move(value));
  }

  friend bool operator==(const Content&, const Content&) = default;

 private:
  explicit Content(Kind k) : kind_(k) {}
  Kind kind_ = Kind::Unit;
  bool b_ = false;
  std::uint8_t bits_ = 64;
  std::uint64_t u_ = 0;
  std::int64_t i_ = 0;
  double f_ = 0;
  std::string text_;
  std::vector<Content> items_;
};

// How buffered content is described in messages: "unit value", "Option value", "integer `7`", ...
decode::Found found_of(const Content& c);

}  // namespace kvt::yaml
