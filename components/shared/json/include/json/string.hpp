#pragma once
// The text of a JSON string or object key, in 16 bytes.
//
// Most texts of a document are short (keys, names, enumeration tokens): up to 14 bytes are held in
// place, with no memory elsewhere. A longer text lives either in the general allocator's memory
// (texts made by hand) or in the arena of the document it was read from, where it holds a reference
// to the arena as the document's containers do: a text moved out of its document keeps the
// document's memory alive. A copy of a long text always takes memory of its own.
//
// It reads as a std::string_view (size, data, comparison with any text) and converts to a
// std::string where one is wanted.
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

#include "json/arena.hpp"
#include "json/kind.hpp"

namespace kvt::json {

class String {
 public:
  String() noexcept { set_short({}); }
  String(std::string_view text) { assign(text); }
  String(const std::string& text) : String(std::string_view(text)) {}
  String(const char* text) : String(std::string_view(text)) {}
  String(const String& other) {
    if (other.is_short()) {
      std::memcpy(static_cast<void*>(this), &other, sizeof(String));
    } else {
      assign(other.view());
    }
  }
  String(String&& other) noexcept {
    std::memcpy(static_cast<void*>(this), &other, sizeof(String));
    other.set_short({});
  }
  String& operator=(const String& other) {
    if (this != &other) *this = String(other);
    return *this;
  }
  String& operator=(String&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(static_cast<void*>(this), &other, sizeof(String));
      other.set_short({});
    }
    return *this;
  }
  ~String() { release(); }

  // A text of the document being built in `arena` (see arena.hpp): a long one is copied into the
  // arena's memory.
  static String in_arena(detail::Arena& arena, std::string_view text) {
    String out;
    out.fill_in_arena(arena, text);
    return out;
  }

  [[nodiscard]] std::size_t size() const noexcept {
    if (is_short()) return mode_;
    return (std::size_t{size_high_} << 32) | size_low_;
  }
  [[nodiscard]] bool empty() const noexcept { return size() == 0; }
  [[nodiscard]] const char* data() const noexcept {
    return is_short() ? reinterpret_cast<const char*>(this) + kShortOffset : text_;
  }
  [[nodiscard]] const char* begin() const noexcept { return data(); }
  [[nodiscard]] const char* end() const noexcept { return data() + size(); }
  [[nodiscard]] std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }
  [[nodiscard]] std::string str() const { return std::string(view()); }
  // Where a std::string is wanted (a copy), as the text a value used to hold was one.
  operator std::string() const { return str(); }

  // Short texts keep the unused bytes zero, so that two of them compare as two words.
  friend bool operator==(const String& a, const String& b) noexcept {
    if (a.is_short() && b.is_short()) return std::memcmp(&a, &b, sizeof(String)) == 0;
    return a.view() == b.view();
  }
  template <class S>
    requires(std::convertible_to<const S&, std::string_view> && !std::same_as<S, String>)
  friend bool operator==(const String& a, const S& b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend auto operator<=>(const String& a, const String& b) noexcept { return a.view() <=> b.view(); }
  template <class S>
    requires(std::convertible_to<const S&, std::string_view> && !std::same_as<S, String>)
  friend auto operator<=>(const String& a, const S& b) noexcept {
    return a.view() <=> std::string_view(b);
  }

 private:
  static constexpr std::size_t kShort = 14;
  static constexpr std::size_t kShortOffset = 2;
  static constexpr std::uint8_t kArena = 0xFE;
  static constexpr std::uint8_t kHeap = 0xFF;

  // The text reader writes texts straight into their place, which holds nothing to give back:
  // building them apart and copying them there made each copy wait for the bytes just written.
  friend class TextReader;
  // A text whose bytes are all about to be written.
  struct Raw {};
  explicit String(Raw) noexcept {}
  void fill_in_arena(detail::Arena& arena, std::string_view text) {
    if (text.size() <= kShort) {
      set_short(text);
      return;
    }
    check_size(text.size());
    char* memory = static_cast<char*>(arena.allocate(sizeof(detail::Arena*) + text.size()));
    detail::Arena* owner = &arena;
    std::memcpy(memory, &owner, sizeof owner);
    std::memcpy(memory + sizeof owner, text.data(), text.size());
    set_long(kArena, memory + sizeof owner, text.size());
  }

  // A short text whose first 14 bytes may all be read, as in the document's text, where the
  // closing quote and what follows stand: two fixed-size loads, where a copy of variable length
  // cost a call per key.
  void fill_short_padded(const char* text, std::size_t n) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, text, 8);
      std::memcpy(&tail, text + 6, 8);
      // Bytes past the text stay zero (see operator==): the first word keeps the kind, the length
      // and up to 6 bytes of text, the second the text's bytes 6 to 13.
      head = (head << 16) | (n << 8) | static_cast<std::uint8_t>(ValueKind::String);
      if (n < 6) head &= (std::uint64_t{1} << (8 * (n + 2))) - 1;
      tail = n <= 6 ? 0 : n >= kShort ? tail : tail & ((std::uint64_t{1} << (8 * (n - 6))) - 1);
      std::memcpy(static_cast<void*>(this), &head, 8);
      std::memcpy(reinterpret_cast<char*>(this) + 8, &tail, 8);
    } else {
      set_short({text, n});
    }
  }

  [[nodiscard]] bool is_short() const noexcept { return mode_ <= kShort; }
  static void check_size(std::size_t n);

  void set_short(std::string_view text) noexcept {
    tag_ = static_cast<std::uint8_t>(ValueKind::String);
    mode_ = static_cast<std::uint8_t>(text.size());
    char* bytes = reinterpret_cast<char*>(this) + kShortOffset;
    std::memset(bytes, 0, kShort);
    if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
  }
  void set_long(std::uint8_t mode, const char* text, std::size_t n) noexcept {
    tag_ = static_cast<std::uint8_t>(ValueKind::String);
    mode_ = mode;
    size_high_ = static_cast<std::uint16_t>(n >> 32);
    size_low_ = static_cast<std::uint32_t>(n);
    text_ = text;
  }
  void assign(std::string_view text);
  void release() noexcept {
    if (mode_ == kArena) {
      detail::Arena* owner;
      std::memcpy(&owner, text_ - sizeof owner, sizeof owner);
      owner->release();
    } else if (mode_ == kHeap) {
      ::operator delete(const_cast<char*>(text_));
    }
  }

  // Byte 0 is the kind, as in every value; byte 1 the length of a short text (held from byte 2
  // on) or the owner of a long one.
  std::uint8_t tag_;
  std::uint8_t mode_;
  std::uint16_t size_high_;
  std::uint32_t size_low_;
  const char* text_;
};

static_assert(sizeof(String) == 16);

std::ostream& operator<<(std::ostream& out, const String& text);

}  // namespace kvt::json
