/*
 * Checks new_uuid_v7 from two sides: the text layout and embedded time of a single identifier,
 * then order and uniqueness over many made by several threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "kvt_core/data_product/uuid_v7.hpp"

namespace kvt::kvt_core {
namespace {

TEST(UuidV7, HasTheVersionAndVariantBitsAndTheTime) {
  // The clock readings on either side of the call bracket the time inside the identifier.
  auto before = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string id = new_uuid_v7();
  auto after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  ASSERT_EQ(id.size(), 36u);
  for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[i], '-');
  for (char c : id) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
  EXPECT_EQ(id[14], '7');
  // The variant's two top bits are 10, which leaves 8, 9, a or b for this digit.
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
  // The 48-bit millisecond time is the first 12 hex digits, split 8 and 4 by a dash.
  std::string hex = id.substr(0, 8) + id.substr(9, 4);
  auto ms = static_cast<long long>(std::stoull(hex, nullptr, 16));
  EXPECT_GE(ms, before);
  EXPECT_LE(ms, after + 1);
}

// Every thread sees its own identifiers increase, and no identifier is made twice, although many
// are made within one millisecond.
TEST(UuidV7, IncreasesAndStaysUniqueAcrossThreads) {
  constexpr int kThreads = 8;
  constexpr int kEach = 5000;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread fills only its own list, and the outer vector never resizes, so no lock is
    // needed.
    threads.emplace_back([&made, t] {
      made[t].reserve(kEach);
      for (int i = 0; i < kEach; ++i) made[t].push_back(new_uuid_v7());
    });
  }
  for (auto& th : threads) th.join();
  std::set<std::string> all;
  for (const auto& list : made) {
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    // is_sorted accepts equal neighbours; this makes the increase strict.
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
    all.insert(list.begin(), list.end());
  }
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace kvt::kvt_core
