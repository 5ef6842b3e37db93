/*
 * Checks that the set keeps one copy of an item, enumerates a snapshot and releases what it held
 * on Dispose and on destruction. Weak pointers show the release. The last test lets threads add
 * overlapping ranges and compares the result with the computed union.
 */
#include "core/containers/ConcurrentHashSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Core.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

// Takes its argument by value, so sorting leaves the caller's vector as it was.
std::vector<int> Sorted(std::vector<int> items) {
  std::sort(items.begin(), items.end());
  return items;
}

TEST(TConcurrentHashSetTest, KeepsOneOfEachItem) {
  const auto set = New<TConcurrentHashSet<int>>();
  set->Remove(1);
  set->Add(1);
  set->Add(1);
  set->Add(2);
  EXPECT_EQ(Sorted(set->ToArray()), (std::vector<int>{1, 2}));
  set->Remove(1);
  EXPECT_FALSE(set->Contains(1));
  EXPECT_TRUE(set->Contains(2));
}

TEST(TConcurrentHashSetTest, EnumerationIsASnapshot) {
  const auto set = New<TConcurrentHashSet<int>>();
  set->Add(1);
  set->Add(2);
  const auto enumerator = set->GetEnumerator();
  set->Remove(1);
  set->Add(3);
  std::vector<int> seen;
  for (int item : *enumerator) seen.push_back(item);
  EXPECT_EQ(Sorted(seen), (std::vector<int>{1, 2}));
}

TEST(TConcurrentHashSetTest, DisposeReleasesEveryItemAndLeavesTheSetUsable) {
  auto item = std::make_shared<int>(1);
  const std::weak_ptr<int> watched = item;
  const auto set = New<TConcurrentHashSet<std::shared_ptr<int>>>();
  set->Add(item);
  // The set must hold the last strong reference, or watched would stay alive after Dispose.
  item.reset();
  set->Dispose();
  EXPECT_TRUE(watched.expired());
  // Disposing an already empty set is allowed, and so is adding to it afterwards.
  set->Dispose();
  set->Add(std::make_shared<int>(2));
  EXPECT_EQ(set->ToArray().size(), 1u);
}

TEST(TConcurrentHashSetTest, DestructionReleasesEveryItem) {
  auto item = std::make_shared<int>(1);
  const std::weak_ptr<int> watched = item;
  // The set lives only until the end of this statement.
  New<TConcurrentHashSet<std::shared_ptr<int>>>()->Add(std::move(item));
  EXPECT_TRUE(watched.expired());
}

// Threads add overlapping ranges, and add and remove items of their own.
TEST(TConcurrentHashSetThreadsTest, TheSetEndsAsTheUnionOfWhatRemains) {
  constexpr int kThreads = 8;
  const auto set = New<TConcurrentHashSet<int>>();
  testing::RunConcurrently(kThreads, [&](int thread) {
    // Neighbours overlap by half: thread 0 adds 0 to 199, thread 1 adds 100 to 299. Nobody removes
    // these items, so Contains must hold straight after Add.
    for (int i = thread * 100; i < thread * 100 + 200; ++i) {
      set->Add(i);
      ASSERT_TRUE(set->Contains(i));
      if (i % 64 == 0) (void)set->ToArray();
    }
    // These ranges start at 1000, above the highest shared item 899, and do not overlap between
    // threads, so each thread removes just what it added.
    for (int i = thread * 100 + 1000; i < thread * 100 + 1010; ++i) {
      set->Add(i);
      set->Remove(i);
    }
  });
  // Thread 7 ends at 899, so the union is 0 to 899, which is (8 + 1) * 100 items.
  std::vector<int> expected(static_cast<std::size_t>((kThreads + 1) * 100));
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) expected[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(Sorted(set->ToArray()), expected);
}

}  // namespace
}  // namespace qel
