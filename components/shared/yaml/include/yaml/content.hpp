#pragma once
// Buffered content: a node read ahead of knowing its type, keeping the kind of every scalar (null,
// boolean, integer, floating point, text), the width of every integer (YAML gives 64 bits; Python
// values the smallest of 8, 16, 32 and 64 that holds the number, and identifiers accept positions
// only of some widths) and the order of sequence items and mapping entries, repeated keys included.
// Untagged and internally tagged unions and collected unknown keys read from it; so do records
// built from Python values. Readers of buffered content report bare messages; the direct reader
// that buffered the node places them.
//
// A node is 16 bytes, so that a free-form value of many small items costs a few times its text:
// a text of up to 14 bytes sits in the node itself, a longer one in one allocation of its own; the
// items of a sequence (and the keys and values of a mapping, in turn) sit side by side in one
// block, of exactly their size when the reader built them whole, and an empty one allocates
// nothing.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "decode/messages.hpp"

namespace kvt::yaml {

class Content {
 public:
  enum class Kind : std::uint8_t { Unit, None, Bool, U64, I64, F64, String, Bytes, Seq, Map };

  Content() noexcept { set_scalar(Kind::Unit); }
  Content(const Content& other);
  Content(Content&& other) noexcept { take(other); }
  Content& operator=(const Content& other);
  Content& operator=(Content&& other) noexcept;
  ~Content() { release(); }

  static Content unit() { return Content(Kind::Unit); }
  static Content none() { return Content(Kind::None); }
  static Content boolean(bool v) {
    Content c(Kind::Bool);
    c.word_.b = v;
    return c;
  }
  static Content u64(std::uint64_t v) { return unsigned_integer(v, 64); }
  static Content i64(std::int64_t v) { return signed_integer(v, 64); }
  // An integer of the given width in bits (8, 16, 32 or 64).
  static Content unsigned_integer(std::uint64_t v, std::uint8_t bits) {
    Content c(Kind::U64);
    c.word_.aux = bits;
    c.word_.u = v;
    return c;
  }
  static Content signed_integer(std::int64_t v, std::uint8_t bits) {
    Content c(Kind::I64);
    c.word_.aux = bits;
    c.word_.i = v;
    return c;
  }
  static Content f64(double v) {
    Content c(Kind::F64);
    c.word_.f = v;
    return c;
  }
  static Content string(std::string_view v) { return text_node(Kind::String, v); }
  static Content bytes(std::string_view v) { return text_node(Kind::Bytes, v); }
  static Content seq() { return Content(Kind::Seq); }
  static Content seq(std::initializer_list<Content> items) { return container(Kind::Seq, items.begin(), items.size()); }
  static Content seq(std::vector<Content> items) { return container(Kind::Seq, items.data(), items.size()); }
  // Entries are stored as key, value, key, value, ...
  static Content map() { return Content(Kind::Map); }
  static Content map(std::initializer_list<Content> keys_and_values) {
    return container(Kind::Map, keys_and_values.begin(), keys_and_values.size());
  }
  static Content map(std::vector<Content> keys_and_values) {
    return container(Kind::Map, keys_and_values.data(), keys_and_values.size());
  }

  [[nodiscard]] Kind kind() const { return word_.kind; }
  [[nodiscard]] bool boolean() const { return word_.b; }
  [[nodiscard]] std::uint64_t u64() const { return word_.u; }
  [[nodiscard]] std::int64_t i64() const { return word_.i; }
  [[nodiscard]] double f64() const { return word_.f; }
  // The width of an integer (U64, I64) in bits.
  [[nodiscard]] std::uint8_t bits() const { return is_integer() ? word_.aux : 64; }
  // The text of a String or Bytes node (empty for other kinds).
  [[nodiscard]] std::string_view text() const {
    if (!is_text()) return {};
    if (small_.len != kHeapText) return {small_.chars, small_.len};
    return {word_.text->chars(), word_.text->size};
  }

  // The items of a Seq, or the keys and values of a Map in turn.
  [[nodiscard]] std::span<const Content> items() const {
    if (!is_container()) return {};
    return {word_.items, word_.count};
  }
  [[nodiscard]] std::size_t map_size() const { return items().size() / 2; }
  [[nodiscard]] const Content& key(std::size_t i) const { return word_.items[2 * i]; }
  [[nodiscard]] const Content& value(std::size_t i) const { return word_.items[2 * i + 1]; }
  void push(Content item) { new (slot()) Content(std::move(item)); }
  void push_entry(Content key, Content value) {
    new (slot()) Content(std::move(key));
    new (slot()) Content(std::move(value));
  }

  friend bool operator==(const Content& a, const Content& b);

 private:
  friend class ContentStack;
  static constexpr std::uint8_t kHeapText = 0xFF;
  static constexpr std::size_t kInlineText = 14;
  // A container whose block holds exactly its items (built whole); otherwise the block has the
  // room growth() gives for its count.
  static constexpr std::uint8_t kExact = 1;

  // A text too long for the node: its size, then its bytes.
  struct HeapText {
    std::size_t size;
    char* chars() { return reinterpret_cast<char*>(this + 1); }
  };

  // Byte 0 is the kind in both forms. `aux` is an integer's width, kHeapText for a text in memory
  // of its own, or a container's flags; an inline text keeps its length there and its bytes in
  // the 14 that follow.
  struct Word {
    Kind kind;
    std::uint8_t aux;
    std::uint32_t count;  // a container's items
    union {
      bool b;
      std::uint64_t u;
      std::int64_t i;
      double f;
      HeapText* text;
      Content* items;
    };
  };
  struct Small {
    Kind kind;
    std::uint8_t len;
    char chars[kInlineText];
  };

  explicit Content(Kind k) noexcept { set_scalar(k); }
  void set_scalar(Kind k) noexcept {
    word_.kind = k;
    word_.aux = 0;
    word_.count = 0;
    word_.u = 0;
  }
  [[nodiscard]] bool is_integer() const { return kind() == Kind::U64 || kind() == Kind::I64; }
  [[nodiscard]] bool is_text() const { return kind() == Kind::String || kind() == Kind::Bytes; }
  [[nodiscard]] bool is_container() const { return kind() == Kind::Seq || kind() == Kind::Map; }

  static Content text_node(Kind kind, std::string_view v);
  static Content container(Kind kind, const Content* from, std::size_t n);
  // A container of the `n` nodes at `from`, moved by their bytes into a block of exactly their
  // size; `from` is raw memory afterwards.
  static Content adopt(Kind kind, Content* from, std::size_t n);
  // The room a growing container has for `count` items: 4, then powers of two.
  static std::size_t growth(std::size_t count) { return count <= 4 ? 4 : std::bit_ceil(count); }
  // Room for one more item at the end of this container, counted as taken.
  Content* slot() {
    const std::uint32_t n = word_.count;
    const bool full = word_.aux == kExact || n == 0 || (n >= 4 && std::has_single_bit(n));
    if (full) [[unlikely]] grow();
    ++word_.count;
    return word_.items + n;
  }
  void grow();
  void take(Content& other) noexcept;
  void release() noexcept;

  union {
    Word word_;
    Small small_;
  };
};

// The items of the containers being built, side by side: each container takes its own items off
// the top once it ends, into a block of exactly their size, so that no node keeps room it does
// not use. Grows in place where the allocator can.
class ContentStack {
 public:
  ContentStack() = default;
  ContentStack(const ContentStack&) = delete;
  ContentStack& operator=(const ContentStack&) = delete;
  ~ContentStack();

  [[nodiscard]] std::size_t size() const { return size_; }
  void push(Content item) {
    if (size_ == capacity_) [[unlikely]] grow();
    new (data_ + size_) Content(std::move(item));
    ++size_;
  }
  // A container of the items from `first` on, which leave the stack.
  Content take(Content::Kind kind, std::size_t first);

 private:
  void grow();
  Content* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

static_assert(sizeof(Content) == 16);

// How buffered content is described in messages: "unit value", "Option value", "integer `7`", ...
decode::Found found_of(const Content& c);

}  // namespace kvt::yaml
