/*
 * Exercises TConcurrentCache with a clock that is moved by hand, then under eight threads.
 * TTestCache overrides the tick count and the two notification hooks, so a test adds entries,
 * advances Now and compares lookups, events and notifications with exact lists. The fixture's
 * handler appends to fExpired, which shows when a lookup met an expired entry. Tests that build
 * their own caches cover destruction, custom key equality and concurrent use.
 */
#include "core/containers/ConcurrentCache.h"

#include <gtest/gtest.h>

#include "core/containers/ContainersTesting.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Core.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using testing::TLastDigitEqual;
using testing::TLastDigitHash;

// A cache on a clock that the test moves, recording what enters and leaves.
class TTestCache : public TConcurrentCache<std::string, std::string> {
 public:
  explicit TTestCache(std::uint64_t timeToLive) : TConcurrentCache(timeToLive) {}

  std::atomic<std::uint64_t> Now{1000};
  // A plain vector without a lock, so a TTestCache that is being changed has to stay on one
  // thread; only Now is atomic.
  std::vector<std::string> Notifications;

 protected:
  std::uint64_t CurrentTickCount() const override { return Now.load(); }
  void KeyNotify(const std::string& key, TCollectionNotification action) override {
    Notifications.push_back("key " + key + " " + EnumToString(action));
  }
  void ValueNotify(const std::string& value, TCollectionNotification action) override {
    Notifications.push_back("value " + value + " " + EnumToString(action));
  }
};

class TConcurrentCacheTest : public ::testing::Test {
 protected:
  TConcurrentCacheTest() {
    fCache->SetOnCacheItemExpired([this](const std::string& value) { fExpired.push_back(value); });
  }

  // An Add with lifetime 0 gets these 5000 ticks, the figure behind the steps of 4999 and 1 in the
  // default lifetime test.
  std::shared_ptr<TTestCache> fCache = New<TTestCache>(5000);
  std::vector<std::string> fExpired;
};

TEST_F(TConcurrentCacheTest, AnExpiredEntryIsAbsentButStillHandsOutItsValue) {
  fCache->Add("k", "v", 1000);
  std::string value;
  // Added at tick 1000 with lifetime 1000, the entry is still valid at 1999. At 2000 its age
  // equals its lifetime and it counts as expired.
  fCache->Now += 999;
  EXPECT_TRUE(fCache->TryGetValue("k", value));
  EXPECT_EQ(value, "v");
  EXPECT_TRUE(fExpired.empty());

  fCache->Now += 1;
  // Expiry does not take the entry out: both lookups answer false, hand out the value and raise
  // the event again, hence two entries in fExpired. Clearing value first keeps a leftover from
  // passing the check.
  for (int lookup = 0; lookup < 2; ++lookup) {
    value.clear();
    EXPECT_FALSE(fCache->TryGetValue("k", value));
    EXPECT_EQ(value, "v");
  }
  EXPECT_EQ(fExpired, (std::vector<std::string>{"v", "v"}));

  // A key that was never added differs from an expired one: the old "v" is overwritten with the
  // empty string.
  EXPECT_FALSE(fCache->TryGetValue("absent", value));
  EXPECT_EQ(value, "");
}

TEST_F(TConcurrentCacheTest, LifetimeZeroMeansTheDefaultAndNeverMeansNever) {
  fCache->Add("default", "d", 0);
  fCache->Add("never", "n", kCacheNeverExpires);
  std::string value;
  fCache->Now += 4999;
  EXPECT_TRUE(fCache->TryGetValue("default", value));
  fCache->Now += 1;
  EXPECT_FALSE(fCache->TryGetValue("default", value));
  // One tick below the constant, the entry added at tick 1000 has an age of kCacheNeverExpires -
  // 1001 and is still found.
  fCache->Now = kCacheNeverExpires - 1;
  EXPECT_TRUE(fCache->TryGetValue("never", value));
}

TEST_F(TConcurrentCacheTest, AddingReplacingAndRemovingNotifyKeysAndValues) {
  fCache->Add("k", "old", 0);
  fCache->Add("k", "new", 0);
  fCache->Remove("k");
  fCache->Remove("k");
  // Replacing reports the old value leaving before the new one arrives and says nothing about the
  // key. The two Remove calls together yield two key removals but one value removal.
  EXPECT_EQ(fCache->Notifications,
            (std::vector<std::string>{"key k cnAdded", "value old cnAdded", "value old cnRemoved",
                                      "value new cnAdded", "key k cnRemoved", "key k cnRemoved",
                                      "value new cnRemoved"}));
}

// Records the values leaving it in a list that outlives it.
class TRecordingCache : public TConcurrentCache<std::string, std::string> {
 public:
  explicit TRecordingCache(std::vector<std::string>& record) : fRecord(record) {}

 protected:
  void ValueNotify(const std::string& value, TCollectionNotification action) override {
    fRecord.push_back(value + " " + EnumToString(action));
  }

 private:
  std::vector<std::string>& fRecord;
};

TEST(TConcurrentCacheDestructionTest, DestructionNotifiesEveryValueLeaving) {
  std::vector<std::string> record;
  // The temporary pointer dies at the end of this statement, so the cache is gone before the
  // comparison. The removal has to be reported while the object is still a TRecordingCache,
  // because a virtual call from a base class destructor no longer reaches the override.
  New<TRecordingCache>(record)->Add("k", "v", 0);
  EXPECT_EQ(record, (std::vector<std::string>{"v cnAdded", "v cnRemoved"}));
}

TEST_F(TConcurrentCacheTest, LookupKeyForValueFindsTheFirstKeyInTheCachesOrder) {
  fCache->Add("a", "same", 0);
  fCache->Add("b", "same", 0);
  fCache->Add("c", "other", 1);
  // The order of a hash table is unspecified, so the test asks the enumerator whether "a" or "b"
  // comes first, skipping "c", instead of assuming either.
  const auto keys = fCache->GetEnumerator();
  ASSERT_TRUE(keys->MoveNext());
  while (keys->GetCurrent() == "c") ASSERT_TRUE(keys->MoveNext());
  std::string key;
  EXPECT_TRUE(fCache->LookupKeyForValue("same", key));
  EXPECT_EQ(key, keys->GetCurrent());

  // "c" had a lifetime of one tick and is now expired: the answer is false, yet key still receives
  // "c".
  fCache->Now += 1;
  EXPECT_FALSE(fCache->LookupKeyForValue("other", key));
  EXPECT_EQ(key, "c");
  EXPECT_FALSE(fCache->LookupKeyForValue("missing", key));
}

TEST_F(TConcurrentCacheTest, TheExpiryEventMayRemoveTheEntry) {
  // Remove is called on the cache that is raising the event, so the lookup must not hold a lock
  // that Remove needs, or this test would hang.
  fCache->SetOnCacheItemExpired([this](const std::string&) { fCache->Remove("k"); });
  fCache->Add("k", "v", 1);
  fCache->Now += 1;
  std::string value;
  EXPECT_FALSE(fCache->TryGetValue("k", value));
  EXPECT_FALSE(fCache->GetEnumerator()->MoveNext());
}

TEST_F(TConcurrentCacheTest, EnumerationYieldsTheKeysPresentAtTheCall) {
  for (const char* key : {"a", "b", "c"}) fCache->Add(key, "v", 0);
  const auto keys = fCache->GetEnumerator();
  fCache->Remove("a");
  fCache->Add("d", "v", 0);
  std::vector<std::string> seen;
  for (const auto& key : *keys) seen.push_back(key);
  // Sorting makes the comparison independent of the enumeration order.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TConcurrentCacheKeysTest, KeysCompareWithTheGivenHashAndEquality) {
  const auto cache = New<TConcurrentCache<int, std::shared_ptr<int>, TLastDigitHash, TLastDigitEqual>>();
  auto first = std::make_shared<int>(1);
  const std::weak_ptr<int> watched = first;
  cache->Add(1, std::move(first), 0);
  cache->Add(11, std::make_shared<int>(11), 0);
  // 1 and 11 end in the same digit, so the second Add replaced the first value and dropped its
  // last reference. The lookup of 21 then finds 11.
  EXPECT_TRUE(watched.expired());
  std::shared_ptr<int> value;
  ASSERT_TRUE(cache->TryGetValue(21, value));
  EXPECT_EQ(*value, 11);
}

// Readers look up and enumerate while writers replace and remove entries.
TEST(TConcurrentCacheThreadsTest, LookupsSeeWholeEntriesWhileWritersChangeThem) {
  constexpr int kThreads = 8;
  constexpr int kKeys = 50;
  const auto cache = New<TConcurrentCache<int, std::string>>();
  std::atomic<int> expired{0};
  cache->SetOnCacheItemExpired([&expired](const std::string&) { expired.fetch_add(1); });
  testing::RunConcurrently(kThreads, [&](int thread) {
    for (int round = 0; round < 20; ++round) {
      for (int key = 0; key < kKeys; ++key) {
        if (thread % 2 == 0) {
          // The value's length equals its key, so a reader can check an entry by its size alone,
          // and a lookup by value has a single right answer.
          cache->Add(key, std::string(static_cast<std::size_t>(key), 'x'), kCacheNeverExpires);
          // Round 8, for example, removes the keys 1, 8, 15 and so on, so readers meet absent keys
          // as well as replaced ones.
          if (key % 7 == round % 7) cache->Remove(key);
        } else {
          std::string value;
          if (cache->TryGetValue(key, value)) {
            ASSERT_EQ(value.size(), static_cast<std::size_t>(key));
          }
          int found = -1;
          if (cache->LookupKeyForValue(std::string(static_cast<std::size_t>(key), 'x'), found)) {
            ASSERT_EQ(found, key);
          }
        }
      }
      for (int key : *cache) ASSERT_LT(key, kKeys);
    }
  });
  EXPECT_EQ(expired.load(), 0);
}

}  // namespace
}  // namespace qel
