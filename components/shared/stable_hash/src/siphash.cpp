/*
 * Packs incoming bytes into little-endian 64-bit words and mixes each into four state words.
 * write() compresses complete words at once and carries up to seven leftover bytes in tail_ to the
 * next call. finish() pads and mixes copies of the state, so more can be written after it.
 */
#include "stable_hash/siphash.hpp"

#include <bit>
#include <cstring>

namespace kvt::stable_hash {

namespace {

inline void sip_round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
  v0 += v1;
  v1 = std::rotl(v1, 13);
  v1 ^= v0;
  v0 = std::rotl(v0, 32);
  v2 += v3;
  v3 = std::rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = std::rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = std::rotl(v1, 17);
  v1 ^= v2;
  v2 = std::rotl(v2, 32);
}

inline std::uint64_t load_le(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

SipHasher::SipHasher(std::uint64_t k0, std::uint64_t k1, int c_rounds, int d_rounds)
    : v0_(k0 ^ 0x736f6d6570736575ULL),
      v1_(k1 ^ 0x646f72616e646f6dULL),
      v2_(k0 ^ 0x6c7967656e657261ULL),
      v3_(k1 ^ 0x7465646279746573ULL),
      c_rounds_(c_rounds),
      d_rounds_(d_rounds) {}

void SipHasher::compress(std::uint64_t m) {
  v3_ ^= m;
  for (int i = 0; i < c_rounds_; ++i) sip_round(v0_, v1_, v2_, v3_);
  v0_ ^= m;
}

void SipHasher::write(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  length_ += size;
  // Top up a word left partial by an earlier write: with ntail_ at 3, the next byte is shifted by
  // 24 and five bytes complete it.
  while (size > 0 && ntail_ > 0) {
    tail_ |= static_cast<std::uint64_t>(*p++) << (8 * ntail_);
    --size;
    if (++ntail_ == 8) {
      compress(tail_);
      tail_ = 0;
      ntail_ = 0;
    }
  }
  if (ntail_ > 0) return;  // everything went into the partial word
  while (size >= 8) {
    compress(load_le(p));
    p += 8;
    size -= 8;
  }
  // tail_ is zero here, so OR-ing the last 0 to 7 bytes is enough.
  for (std::size_t i = 0; i < size; ++i) tail_ |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  ntail_ = size;
}

std::uint64_t SipHasher::finish() const {
  std::uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
  // The tail fills at most 56 bits, leaving the top byte for the length modulo 256; trailing zero
  // bytes therefore still change the block.
  std::uint64_t b = ((length_ & 0xff) << 56) | tail_;
  v3 ^= b;
  for (int i = 0; i < c_rounds_; ++i) sip_round(v0, v1, v2, v3);
  v0 ^= b;
  v2 ^= 0xff;
  for (int i = 0; i < d_rounds_; ++i) sip_round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

std::int64_t hash_str(std::string_view text) {
  SipHasher h = stable_hasher();
  h.write_str(text);
  return static_cast<std::int64_t>(h.finish());
}

}  // namespace kvt::stable_hash
