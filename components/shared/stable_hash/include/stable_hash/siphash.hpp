#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kvt::stable_hash {

// Streaming SipHash with c compression and d finalisation rounds and a 128-bit key. The result
// depends only on the concatenation of everything written, not on how it was split.
class SipHasher {
 public:
  SipHasher(std::uint64_t k0, std::uint64_t k1, int c_rounds, int d_rounds);

  void write(const void* data, std::size_t size);
  void write_u8(std::uint8_t byte) { write(&byte, 1); }
  // Eight bytes, little-endian whatever the host, so that hashes agree across machines.
  void write_u64(std::uint64_t value) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    write(bytes, sizeof bytes);
  }
  // A text as its UTF-8 bytes followed by the byte 0xFF, so that "ab","c" and "a","bc" differ.
  void write_str(std::string_view text) {
    write(text.data(), text.size());
    write_u8(0xFF);
  }
  [[nodiscard]] std::uint64_t finish() const;

 private:
  void compress(std::uint64_t m);
  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;
  std::size_t ntail_ = 0;
  std::uint64_t length_ = 0;
  int c_rounds_, d_rounds_;
};

// The hasher used for every value hash: SipHash-1-3 keyed with 128 zero bits.
inline SipHasher stable_hasher() { return SipHasher(0, 0, 1, 3); }

// The stable hash of a text (see write_str), as a signed 64-bit integer.
std::int64_t hash_str(std::string_view text);

}  // namespace kvt::stable_hash
