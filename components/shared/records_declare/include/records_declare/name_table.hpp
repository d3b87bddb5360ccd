#pragma once
// Finding a short text among a fixed set of names: record keys for every member read, type names
// for every column. Each name's length and its first and last eight bytes are taken once, when the
// table is built (at compile time for declared tables), so that a lookup compares two words with
// each name of the key's length instead of comparing byte by byte. Names longer than sixteen bytes
// are compared whole once their words agree. The first name that matches wins, as a scan in table
// order would give.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace kvt::records {

class NameWords {
 public:
  std::uint64_t head = 0;
  std::uint64_t tail = 0;

  // The words of a text: for eight bytes or more its first and last eight; for four to seven its
  // first and last four; below that its first, middle and last byte. Together with the length they
  // decide equality for texts of up to sixteen bytes.
  static constexpr NameWords of(std::string_view text) {
    const std::size_t n = text.size();
    if consteval {
      return from_bytes(text);
    } else {
      if constexpr (std::endian::native != std::endian::little) return from_bytes(text);
      const char* p = text.data();
      if (n >= 8) return {load<std::uint64_t>(p), load<std::uint64_t>(p + n - 8)};
      if (n >= 4) return {load<std::uint32_t>(p), load<std::uint32_t>(p + n - 4)};
      if (n == 0) return {};
      return {byte(p[0]) | byte(p[n / 2]) << 8 | byte(p[n - 1]) << 16, 0};
    }
  }

  friend constexpr bool operator==(const NameWords&, const NameWords&) = default;

 private:
  static constexpr std::uint64_t byte(char c) { return static_cast<unsigned char>(c); }
  template <class W>
  static W load(const char* p) {
    W w;
    std::memcpy(&w, p, sizeof(W));
    return w;
  }
  // The same words assembled byte by byte, lowest address in the lowest byte.
  static constexpr std::uint64_t assemble(std::string_view bytes) {
    std::uint64_t w = 0;
    for (std::size_t i = bytes.size(); i > 0; --i) w = w << 8 | byte(bytes[i - 1]);
    return w;
  }
  static constexpr NameWords from_bytes(std::string_view text) {
    const std::size_t n = text.size();
    if (n >= 8) return {assemble(text.substr(0, 8)), assemble(text.substr(n - 8))};
    if (n >= 4) return {assemble(text.substr(0, 4)), assemble(text.substr(n - 4))};
    if (n == 0) return {};
    return {byte(text[0]) | byte(text[n / 2]) << 8 | byte(text[n - 1]) << 16, 0};
  }
};

// N names, each with the value a lookup returns for it. The names are kept grouped by length, so
// that a lookup visits only those of the text's length.
template <std::size_t N>
class NameTable {
 public:
  constexpr NameTable(const std::array<std::string_view, N>& names, const std::array<int, N>& values) {
    for (std::size_t i = 0; i < N; ++i) entries_[i] = {NameWords::of(names[i]), names[i], values[i]};
    // Grouped by length, in table order within a length (an insertion sort keeps that order).
    for (std::size_t i = 1; i < N; ++i) {
      for (std::size_t j = i; j > 0 && group(entries_[j - 1].name.size()) > group(entries_[j].name.size()); --j) {
        std::swap(entries_[j - 1], entries_[j]);
      }
    }
    std::size_t at = 0;
    for (std::size_t g = 0; g <= kLongGroup; ++g) {
      start_[g] = at;
      while (at < N && group(entries_[at].name.size()) == g) ++at;
    }
    start_[kLongGroup + 1] = N;
  }

  // The value of the first name equal to `text`, or -1.
  [[nodiscard]] constexpr int find(std::string_view text) const {
    const NameWords words = NameWords::of(text);
    const std::size_t g = group(text.size());
    for (std::size_t i = start_[g]; i < start_[g + 1]; ++i) {
      const Entry& e = entries_[i];
      if (e.words == words && e.name.size() == text.size() && (text.size() <= 16 || e.name == text)) return e.value;
    }
    return -1;
  }

 private:
  // Names of this length and longer share the last group.
  static constexpr std::size_t kLongGroup = 24;
  static constexpr std::size_t group(std::size_t size) { return size < kLongGroup ? size : kLongGroup; }

  struct Entry {
    NameWords words;
    std::string_view name;
    int value = -1;
  };
  std::array<Entry, N> entries_{};
  std::array<std::size_t, kLongGroup + 2> start_{};
};

}  // namespace kvt::records
