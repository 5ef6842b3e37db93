/*
 * Checks the map's contract for single calls first, then under eight threads. Tests watch a value
 * through a weak_ptr to see when the map lets go of it, and compare enumerations after sorting,
 * since hash order is unspecified. TCountingDictionary stands for subclasses that change the inner
 * map between AcquireExclusive and ReleaseExclusive. The threaded tests give each thread
 * predictable keys, so the final count and contents can be computed exactly.
 */
#include "core/containers/ConcurrentDictionary.h"

#include <gtest/gtest.h>

#include "core/containers/ContainersTesting.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "tests/ConcurrentTesting.h"
#include "core/text/StringComparers.h"

namespace qel {
namespace {

using testing::TLastDigitEqual;
using testing::TLastDigitHash;

// Drains the enumerator into a vector, so an enumerator passed here has been used up afterwards.
template <class T>
std::vector<T> Sorted(const std::shared_ptr<IEnumerator<T>>& enumerator) {
  std::vector<T> items;
  for (const auto& item : *enumerator) items.push_back(item);
  // Items with a Key member are ordered by it alone, others by their own operator<. The choice is
  // made at compile time, so a pair type needs no operator<.
  std::sort(items.begin(), items.end(), [](const T& left, const T& right) {
    if constexpr (requires { left.Key; })
      return left.Key < right.Key;
    else
      return left < right;
  });
  return items;
}

TEST(TConcurrentDictionaryTest, LookupsOfAnAbsentKeyAnswerFalseAndTheDefaultValue) {
  const auto ints = New<TConcurrentDictionary<std::string, int>>();
  // Starts at 5 to prove that a miss overwrites the variable: TryGetValue assigns V{} before it
  // looks, even when the map is empty.
  int number = 5;
  EXPECT_FALSE(ints->TryGetValue("a", number));
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(ints->ContainsKey("a"));

  const auto objects = New<TConcurrentDictionary<int, std::shared_ptr<int>>>();
  // With an entry present the lookup gets past the check for an empty map, and the miss comes from
  // the search itself.
  objects->Add(1, std::make_shared<int>(1));
  auto object = std::make_shared<int>(5);
  EXPECT_FALSE(objects->TryGetValue(2, object));
  EXPECT_EQ(object, nullptr);
  ASSERT_TRUE(objects->TryGetValue(1, object));
  EXPECT_EQ(*object, 1);
}

TEST(TConcurrentDictionaryTest, AddRefusesAPresentKeyAddOrSetValueReplacesAndReleases) {
  const auto dictionary = New<TConcurrentDictionary<std::string, std::shared_ptr<int>>>();
  auto old = std::make_shared<int>(1);
  const std::weak_ptr<int> watched = old;
  dictionary->Add("a", std::move(old));
  // The refused Add must leave the first value in place, which the lookup below confirms.
  EXPECT_THROW(dictionary->Add("a", std::make_shared<int>(2)), EArgumentException);
  std::shared_ptr<int> value;
  ASSERT_TRUE(dictionary->TryGetValue("a", value));
  EXPECT_EQ(*value, 1);
  // This variable shares ownership of the first value; unless it lets go, watched could not expire
  // after the replacement.
  value.reset();

  dictionary->AddOrSetValue("a", std::make_shared<int>(3));
  dictionary->AddOrSetValue("b", std::make_shared<int>(4));
  EXPECT_TRUE(watched.expired());
  ASSERT_TRUE(dictionary->TryGetValue("a", value));
  EXPECT_EQ(*value, 3);
  // Replacing "a" adds no entry, so only the two distinct keys count.
  EXPECT_EQ(dictionary->GetCount(), 2);
}

TEST(TConcurrentDictionaryTest, RemoveAndClearOfAbsentEntriesAreSilent) {
  const auto dictionary = New<TConcurrentDictionary<int, int>>();
  // Removing from an empty map extracts an empty node, and clearing swaps one empty map for
  // another; neither raises.
  dictionary->Remove(1);
  dictionary->Clear();
  dictionary->Add(1, 10);
  dictionary->Add(2, 20);
  dictionary->Remove(3);
  dictionary->Remove(1);
  EXPECT_FALSE(dictionary->ContainsKey(1));
  EXPECT_TRUE(dictionary->ContainsKey(2));
  EXPECT_EQ(dictionary->GetCount(), 1);
}

TEST(TConcurrentDictionaryTest, EnumerationsAreSnapshotsOfPairsAndKeys) {
  const auto dictionary = New<TConcurrentDictionary<int, std::string>>();
  EXPECT_FALSE(dictionary->GetKeys()->MoveNext());
  dictionary->Add(1, "one");
  dictionary->Add(2, "two");
  // Both enumerators copy their items while the read lock is held, so the Clear and Add that
  // follow cannot change what they yield.
  const auto pairs = dictionary->GetEnumerator();
  const auto keys = dictionary->GetKeys();
  dictionary->Clear();
  dictionary->Add(3, "three");
  EXPECT_EQ(dictionary->GetCount(), 1);
  EXPECT_EQ(Sorted(pairs), (std::vector<TPair<int, std::string>>{{1, "one"}, {2, "two"}}));
  EXPECT_EQ(Sorted(keys), (std::vector<int>{1, 2}));
}

TEST(TConcurrentDictionaryTest, KeysCompareWithTheGivenHashAndEquality) {
  const auto dictionary = New<TConcurrentDictionary<int, int, TLastDigitHash, TLastDigitEqual>>(100);
  dictionary->Add(1, 1);
  // 1, 11, 21 and 31 share a last digit and so are one key here: 21 is refused as a duplicate and
  // removing 31 takes out the entry stored as 1.
  EXPECT_TRUE(dictionary->ContainsKey(11));
  EXPECT_THROW(dictionary->Add(21, 21), EArgumentException);
  dictionary->Remove(31);
  EXPECT_EQ(dictionary->GetCount(), 0);
}

TEST(TConcurrentDictionaryTest, TheSharedStringComparerMakesKeysCaseInsensitive) {
  // Hash and equality must agree on ignoring case. If only the equality did, "README.txt" could
  // land in another bucket than "Readme.TXT" and be missed.
  const auto dictionary = New<TConcurrentDictionary<std::string, int, TComparerHash, TComparerEqual>>();
  dictionary->Add("Readme.TXT", 1);
  int value = 0;
  EXPECT_TRUE(dictionary->TryGetValue("README.txt", value));
  EXPECT_EQ(value, 1);
  EXPECT_THROW(dictionary->Add("readme.txt", 2), EArgumentException);
}

TEST(TConcurrentDictionaryTest, DestructionReleasesEveryValue) {
  auto value = std::make_shared<int>(1);
  const std::weak_ptr<int> watched = value;
  {
    const auto dictionary = New<TConcurrentDictionary<int, std::shared_ptr<int>>>();
    // Moving hands over the only strong reference, so the map alone keeps the value alive until
    // the block ends.
    dictionary->Add(1, std::move(value));
  }
  EXPECT_TRUE(watched.expired());
}

// A subclass that reads and changes the map as one step.
class TCountingDictionary : public TConcurrentDictionary<std::string, int> {
 public:
  int Increment(const std::string& key) {
    AcquireExclusive();
    // An absent key is created with 0 and then raised to 1. The result is copied while the lock is
    // held, because another thread may change the entry right after the release.
    const int count = ++fDictionary[key];
    ReleaseExclusive();
    return count;
  }
};

TEST(TConcurrentDictionaryTest, ASubclassChangingTheMapUnderTheLockKeepsTheCount) {
  const auto dictionary = New<TCountingDictionary>();
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  testing::RunConcurrently(kThreads, [&](int thread) {
    // Keys cycle through "0" to "3", so the threads keep colliding on four entries. An increment
    // that was not one step would lose updates, and the total would fall short of 8 * 200 = 1600.
    for (int i = 0; i < kRounds; ++i) dictionary->Increment(std::to_string((thread + i) % 4));
  });
  // Increment inserts past the public Add, so this count is right only because ReleaseExclusive
  // publishes the size.
  EXPECT_EQ(dictionary->GetCount(), 4);
  int total = 0;
  for (const auto& pair : *dictionary) total += pair.Value;
  EXPECT_EQ(total, kThreads * kRounds);
}

TEST(TConcurrentDictionaryThreadsTest, OneOfManyThreadsAddingTheSameKeyWins) {
  const auto dictionary = New<TConcurrentDictionary<int, int>>();
  std::atomic<int> refused{0};
  constexpr int kThreads = 8;
  testing::RunConcurrently(kThreads, [&](int thread) {
    try {
      dictionary->Add(42, thread);
    } catch (const EArgumentException&) {
      // The exception unwinds through the write lock and frees it, so the other threads can go on
      // to be refused in turn: one succeeds, seven fail.
      refused.fetch_add(1);
    }
  });
  EXPECT_EQ(refused.load(), kThreads - 1);
  EXPECT_EQ(dictionary->GetCount(), 1);
}

// Threads set, read and remove their own keys while others enumerate; each
// key that a thread leaves behind holds the value it last set.
TEST(TConcurrentDictionaryThreadsTest, ChangesOfManyThreadsAllTakeEffect) {
  constexpr int kThreads = 8;
  constexpr int kKeys = 200;
  const auto dictionary = New<TConcurrentDictionary<int, std::shared_ptr<int>>>();
  testing::RunConcurrently(kThreads, [&](int thread) {
    for (int i = 0; i < kKeys; ++i) {
      // Each thread owns 200 keys, thread 3 for example 600 to 799, so nobody else can change the
      // value between setting it and reading it back.
      const int key = thread * kKeys + i;
      dictionary->AddOrSetValue(key, std::make_shared<int>(0));
      dictionary->AddOrSetValue(key, std::make_shared<int>(key));
      std::shared_ptr<int> value;
      ASSERT_TRUE(dictionary->TryGetValue(key, value));
      ASSERT_EQ(*value, key);
      if (i % 2 == 1) dictionary->Remove(key);
      if (i % 50 == 0) {
        // Another thread's entry may be seen with its first value 0 or its final one, so only null
        // is ruled out here.
        for (const auto& pair : *dictionary) ASSERT_NE(pair.Value, nullptr);
        (void)dictionary->GetKeys();
      }
    }
  });
  // thread * 200 is even, so removing odd i removes the odd keys: 100 of 200 remain per thread,
  // 800 in all.
  EXPECT_EQ(dictionary->GetCount(), kThreads * kKeys / 2);
  for (const auto& pair : *dictionary) {
    EXPECT_EQ(pair.Key % 2, 0);
    EXPECT_EQ(*pair.Value, pair.Key);
  }
}

}  // namespace
}  // namespace qel
