/*
 * Checks the hasher against published SipHash-2-4 results, then checks the keyless 1-3 variant for
 * independence from write boundaries and for text termination.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "stable_hash/siphash.hpp"

using kvt::stable_hash::SipHasher;

namespace {

// The reference vectors of SipHash-2-4 (key 00..0f, message 00..n-1) check the core; the stable
// hasher is the same machine with fewer rounds.
std::uint64_t siphash24(std::size_t n) {
  // The key bytes 00 to 07 read little-endian give the first word, 08 to 0f the second.
  SipHasher h(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, 2, 4);
  std::string msg;
  for (std::size_t i = 0; i < n; ++i) msg.push_back(static_cast<char>(i));
  h.write(msg.data(), msg.size());
  return h.finish();
}

TEST(SipHash, ReferenceVectors) {
  // The lengths cover the block edges: 0 has only the final block, 7 the longest tail, 8 one full
  // word with no tail, 63 seven words plus seven bytes.
  EXPECT_EQ(siphash24(0), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(siphash24(1), 0x74f839c593dc67fdULL);
  EXPECT_EQ(siphash24(7), 0xab0200f58b01d137ULL);
  EXPECT_EQ(siphash24(8), 0x93f5f5799a932462ULL);
  EXPECT_EQ(siphash24(15), 0xa129ca6149be45e5ULL);
  EXPECT_EQ(siphash24(63), 0x958a324ceb064572ULL);
}

TEST(SipHash, SplitWritesMatchOneWrite) {
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Cuts 0 and 36 make one write empty; cut 3 makes the second write complete a partial word.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    SipHasher a = kvt::stable_hash::stable_hasher();
    a.write(text.data(), text.size());
    SipHasher b = kvt::stable_hash::stable_hasher();
    b.write(text.data(), cut);
    b.write(text.data() + cut, text.size() - cut);
    EXPECT_EQ(a.finish(), b.finish()) << cut;
  }
}

TEST(SipHash, TextsAreTerminated) {
  SipHasher a = kvt::stable_hash::stable_hasher();
  // The streams are 61 62 FF 63 FF and 61 FF 62 63 FF.
  a.write_str("ab");
  a.write_str("c");
  SipHasher b = kvt::stable_hash::stable_hasher();
  b.write_str("a");
  b.write_str("bc");
  EXPECT_NE(a.finish(), b.finish());
  EXPECT_EQ(kvt::stable_hash::hash_str("1.0.0"), kvt::stable_hash::hash_str(std::string("1.0.0")));
}

}  // namespace
