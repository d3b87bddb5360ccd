#pragma once
// A text of up to 31 bytes held in place, in the 32 bytes a std::string takes (which holds 15 in
// place): timestamps (20 to 30 bytes) and the like then cost no allocation to read, nor to free.
// A longer text lives in the general allocator's memory. It reads as a std::string_view and
// converts to a std::string where one is wanted; as JSON it is a string like any other.
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

#include "json/codec.hpp"

namespace kvt::json {

class InlineText {
 public:
  static constexpr std::size_t kInline = 31;

  InlineText() noexcept { set_tag(0); }
  InlineText(std::string_view text) { set(text); }
  InlineText(const std::string& text) : InlineText(std::string_view(text)) {}
  InlineText(const char* text) : InlineText(std::string_view(text)) {}
  InlineText(const InlineText& other) {
    if (other.is_inline()) {
      std::memcpy(static_cast<void*>(this), &other, sizeof(InlineText));
    } else {
      set(other.view());
    }
  }
  InlineText(InlineText&& other) noexcept {
    std::memcpy(static_cast<void*>(this), &other, sizeof(InlineText));
    other.set_tag(0);
  }
  InlineText& operator=(const InlineText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  InlineText& operator=(InlineText&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(static_cast<void*>(this), &other, sizeof(InlineText));
      other.set_tag(0);
    }
    return *this;
  }
  ~InlineText() { release(); }

  void assign(std::string_view text) {
    // The text may be a part of this one's own: it is copied before the old text is let go, and
    // an inline one moves within its place.
    if (text.size() > kInline) {
      InlineText fresh(text);
      *this = std::move(fresh);
    } else if (is_inline()) {
      if (!text.empty()) std::memmove(bytes_, text.data(), text.size());
      set_tag(static_cast<std::uint8_t>(text.size()));
    } else {
      char* old = heap_data();
      set_inline(text);
      ::operator delete(old);
    }
  }

  // The same for a text of which 31 bytes from its start may all be read (a text inside a larger
  // buffer): an inline one is taken with one fixed-size copy rather than a call.
  void assign_with_slack(std::string_view text) {
    if (text.size() > kInline) {
      assign(text);
      return;
    }
    release();
    std::memcpy(bytes_, text.data(), kInline);
    set_tag(static_cast<std::uint8_t>(text.size()));
  }

  [[nodiscard]] std::size_t size() const noexcept { return is_inline() ? tag() : heap_size(); }
  [[nodiscard]] bool empty() const noexcept { return size() == 0; }
  [[nodiscard]] const char* data() const noexcept { return is_inline() ? bytes_ : heap_data(); }
  [[nodiscard]] std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }
  [[nodiscard]] std::string str() const { return std::string(view()); }
  operator std::string() const { return str(); }

  friend bool operator==(const InlineText& a, const InlineText& b) noexcept { return a.view() == b.view(); }
  template <class S>
    requires(std::convertible_to<const S&, std::string_view> && !std::same_as<S, InlineText>)
  friend bool operator==(const InlineText& a, const S& b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const InlineText& a, const InlineText& b) noexcept {
    return a.view() <=> b.view();
  }

 private:
  static constexpr std::uint8_t kHeap = 0xFF;

  // Byte 31 is the tag: the length of an inline text (held from byte 0), or kHeap for a text
  // elsewhere, whose address and length are bytes 0 to 15.
  [[nodiscard]] std::uint8_t tag() const noexcept { return static_cast<std::uint8_t>(bytes_[kInline]); }
  void set_tag(std::uint8_t tag) noexcept { bytes_[kInline] = static_cast<char>(tag); }
  [[nodiscard]] bool is_inline() const noexcept { return tag() != kHeap; }
  [[nodiscard]] char* heap_data() const noexcept {
    char* data;
    std::memcpy(&data, bytes_, sizeof data);
    return data;
  }
  [[nodiscard]] std::size_t heap_size() const noexcept {
    std::size_t size;
    std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
    return size;
  }
  void set_inline(std::string_view text) noexcept {
    if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
    set_tag(static_cast<std::uint8_t>(text.size()));
  }
  // Into a place that holds nothing.
  void set(std::string_view text) {
    if (text.size() <= kInline) {
      set_inline(text);
      return;
    }
    char* data = static_cast<char*>(::operator new(text.size()));
    std::memcpy(data, text.data(), text.size());
    const std::size_t size = text.size();
    std::memcpy(bytes_, &data, sizeof data);
    std::memcpy(bytes_ + sizeof data, &size, sizeof size);
    set_tag(kHeap);
  }
  void release() noexcept {
    if (tag() == kHeap) ::operator delete(heap_data());
    set_tag(0);
  }

  alignas(8) char bytes_[kInline + 1];
};

static_assert(sizeof(InlineText) == 32);

std::ostream& operator<<(std::ostream& out, const InlineText& text);

template <>
struct Codec<InlineText> {
  static Result<InlineText> read(TextReader& r) {
    Result<InlineText> out(std::in_place);
    KVT_TRY(read_into(r, *out));
    return out;
  }
  static Status read_into(TextReader& r, InlineText& out);
  static Result<InlineText> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, const InlineText& v) {
    return s.str(v.view());
  }
};

}  // namespace kvt::json
