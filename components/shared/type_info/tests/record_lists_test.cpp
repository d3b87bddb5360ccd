// The lists of a binary that links no catalogue: only what the tests link themselves.
#include "type_info/record_lists.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace kvt::type_info {
namespace {

// These two only fill the function fields of the records; the tests here look at links and never
// call them.
TypeIdentity no_identity() { return {}; }
TypeExpression nothing() { return dict_object_type(); }

constexpr FunctionRecord kFirst{"first", {}, &nothing, "", std::nullopt};
constexpr FunctionRecord kSecond{"second", {}, &nothing, "", std::nullopt};

TEST(RecordLists, LastLinkedComesFirstAndLinksAreKept) {
  // Static, because the list keeps pointing to the nodes after the test has returned.
  static FunctionNode first{&kFirst};
  static FunctionNode second{&kSecond};
  // The list may already hold nodes, so the old head is the reference point, not null.
  const FunctionNode* before = function_records();
  submit_record(first);
  submit_record(second);
  ASSERT_EQ(function_records(), &second);
  EXPECT_EQ(second.next, &first);
  EXPECT_EQ(first.next, before);
}

TEST(RecordLists, ConcurrentLinkingLosesNoRecord) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 500;
  static const EnumRecord record{&no_identity, "E", "m", "", {}, 0};
  // Sized once and never grown, so the node addresses stay valid while linked. All nodes share one
  // record, since only the nodes are counted.
  static std::vector<EnumNode> nodes(kThreads * kPerThread, EnumNode{&record});
  const EnumNode* before = enum_records();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each thread links its own slice: thread 2 takes nodes 1000 to 1499.
      for (int i = 0; i < kPerThread; ++i) submit_record(nodes[static_cast<size_t>(t * kPerThread + i)]);
    });
  }
  for (auto& th : threads) th.join();
  std::set<const EnumNode*> seen;
  for (const EnumNode* n = enum_records(); n != before; n = n->next) {
    // Reaching null before the old head would mean that the chain had lost its older part.
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(seen.insert(n).second) << "a node is linked twice";
  }
  EXPECT_EQ(seen.size(), nodes.size());
}

}  // namespace
}  // namespace kvt::type_info
