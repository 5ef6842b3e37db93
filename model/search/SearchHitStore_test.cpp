/*
 * Checks TSearchHitStore through its public calls only, with one source that builds a path from a
 * name and a position and counts each object it makes. Most tests append positions or ready
 * objects, change the store, then compare paths or keys with an expected order. Object lifetime is
 * watched from outside: weak pointers show when the store lets go, and the counter shows when it
 * made an object again. The last tests cover growth over many records, the sweep of remembered
 * objects, and reads from several threads.
 */
#include "model/search/SearchHitStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/Core.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

using testing::TFakeBareResultObject;

// Makes "/<name>/<position>" for each hit and counts what it made.
class TCountingHitSource final : public ISearchHitSource {
 public:
  explicit TCountingHitSource(std::string pName) : fName(std::move(pName)) {}

  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override {
    fMade.fetch_add(1);
    return New<TFakeBareResultObject>(THierarchicalObjectType::htFile, "/" + fName + "/" + std::to_string(pPosition),
                                      std::weak_ptr<IHierarchicalRoot>());
  }
  [[nodiscard]] int Made() const { return fMade.load(); }

 private:
  const std::string fName;
  // Mutable because MakeHit is const, and atomic because the thread test may have several threads
  // making hits from one source at once.
  mutable std::atomic<int> fMade{0};
};

// Makes a new object at each call, so two calls with the same path give objects that read alike
// but differ by address.
PHierarchicalObject KeptHit(const std::string& pPath) {
  return New<TFakeBareResultObject>(THierarchicalObjectType::htFile, pPath, std::weak_ptr<IHierarchicalRoot>());
}

// Reads through Get, so it makes an object for each source hit nobody holds and raises that
// source's Made count. Each object is dropped again once its path is copied.
std::vector<std::string> StorePaths(const TSearchHitStore& pStore) {
  std::vector<std::string> paths;
  for (std::size_t index = 0; index < pStore.Count(); ++index) paths.push_back(pStore.Get(index)->GetFullPath());
  return paths;
}

TEST(SearchHitStore, HitsOfSourcesAndObjectsReadBackInTheirOrder) {
  TSearchHitStore store;
  const auto files = std::make_shared<TCountingHitSource>("files");
  const auto folders = std::make_shared<TCountingHitSource>("folders");
  const std::uint16_t fileSlot = *store.AddSource(files);
  const std::uint16_t folderSlot = *store.AddSource(folders);
  // The positions descend on purpose: the hits must come back as appended, 7 then 3, not sorted by
  // position.
  const std::vector<std::uint32_t> first{7, 3};
  store.Append(fileSlot, first);
  store.Append(KeptHit("/live/new.txt"));
  const std::vector<std::uint32_t> second{0};
  store.Append(folderSlot, second);
  const std::vector<std::uint32_t> third{9};
  store.Append(fileSlot, third);

  EXPECT_EQ(StorePaths(store), (std::vector<std::string>{"/files/7", "/files/3", "/live/new.txt", "/folders/0", "/files/9"}));
  // Nothing is made before it is asked for.
  TSearchHitStore untouched;
  // A source of its own is needed here, as reading the paths above has already made objects from
  // the other two.
  const auto unasked = std::make_shared<TCountingHitSource>("unasked");
  untouched.Append(*untouched.AddSource(unasked), first);
  EXPECT_EQ(unasked->Made(), 0);
}

TEST(SearchHitStore, AHitAskedAgainIsTheSameObjectWhileHeldAndAnEqualOneAfterwards) {
  TSearchHitStore store;
  const auto source = std::make_shared<TCountingHitSource>("s");
  const std::vector<std::uint32_t> positions{4, 5};
  store.Append(*store.AddSource(source), positions);

  PHierarchicalObject held = store.Get(1);
  EXPECT_EQ(store.Get(1), held);
  EXPECT_NE(store.Get(0), held);
  // Two objects for three calls so far: one for index 1, shared by both asks, and one for index 0.
  EXPECT_EQ(source->Made(), 2);
  ASSERT_TRUE(store.KeyOf(held).has_value());
  EXPECT_EQ(store.IndexOfKey(*store.KeyOf(held)), 1U);
  EXPECT_EQ(*store.KeyOf(held), store.KeyAt(1));

  // The test's pointer is the only strong one. If the store held its made objects strongly, this
  // would not expire after the reset.
  const std::weak_ptr<IHierarchicalObject> gone = held;
  held.reset();
  EXPECT_TRUE(gone.expired());
  const PHierarchicalObject again = store.Get(1);
  EXPECT_EQ(again->GetFullPath(), "/s/5");
  EXPECT_EQ(source->Made(), 3);
  EXPECT_FALSE(store.KeyOf(KeptHit("/s/5")).has_value()) << "an equal object the store did not answer is not a hit";
}

TEST(SearchHitStore, AnObjectKeptAsSuchIsAnsweredAndFoundItself) {
  TSearchHitStore store;
  const auto kept = KeptHit("/live/a");
  // Fills index 0, so that the kept object must be found at index 1 and not merely at the default
  // start.
  store.Append(KeptHit("/live/b"));
  store.Append(kept);
  EXPECT_EQ(store.Get(1), kept);
  ASSERT_TRUE(store.KeyOf(kept).has_value());
  EXPECT_EQ(store.IndexOfKey(*store.KeyOf(kept)), 1U);
}

TEST(SearchHitStore, RemovingHitsKeepsTheOrderAndLetsGoOfASourceWithItsLastHit) {
  TSearchHitStore store;
  auto early = std::make_shared<TCountingHitSource>("early");
  const std::weak_ptr<TCountingHitSource> earlyGone = early;
  // Moved in, so that the store alone keeps the source alive and its release can be seen through
  // the weak pointer.
  const std::uint16_t earlySlot = *store.AddSource(std::move(early));
  const auto late = std::make_shared<TCountingHitSource>("late");
  const std::uint16_t lateSlot = *store.AddSource(late);
  const std::vector<std::uint32_t> earlyHits{1, 2};
  const std::vector<std::uint32_t> lateHits{1};
  store.Append(earlySlot, earlyHits);
  const auto kept = KeptHit("/live/k");
  store.Append(kept);
  store.Append(lateSlot, lateHits);
  // An object of the early source that someone still holds.
  const PHierarchicalObject stillShown = store.Get(0);

  // Drops /early/1 and the kept object. The early source still has the hit at position 2, so both
  // sources stay.
  store.RemoveMarked({true, false, true, false});
  EXPECT_EQ(StorePaths(store), (std::vector<std::string>{"/early/2", "/late/1"}));
  EXPECT_EQ(store.SourceCount(), 2U);
  // Indexes count in the shortened list: 0 is now /early/2, the last hit of its source.
  store.RemoveMarked({true, false});
  EXPECT_EQ(StorePaths(store), (std::vector<std::string>{"/late/1"}));
  EXPECT_EQ(store.SourceCount(), 1U);
  EXPECT_TRUE(earlyGone.expired());

  // The freed slot goes to the next source; the object held from the old
  // one at the same position is not answered for the new one's hit.
  const auto next = std::make_shared<TCountingHitSource>("next");
  const std::uint16_t nextSlot = *store.AddSource(next);
  EXPECT_EQ(nextSlot, earlySlot);
  // Same slot and same position give the same key as the removed /early/1, which is still held.
  // The store must have forgotten that object on removal, or Get would answer it here.
  const std::vector<std::uint32_t> nextHits{1};
  store.Append(nextSlot, nextHits);
  EXPECT_EQ(store.Get(1)->GetFullPath(), "/next/1");
  EXPECT_EQ(stillShown->GetFullPath(), "/early/1");
  EXPECT_FALSE(store.KeyOf(stillShown).has_value());
}

TEST(SearchHitStore, ClearingLetsGoOfSourcesObjectsAndRememberedHits) {
  TSearchHitStore store;
  auto source = std::make_shared<TCountingHitSource>("s");
  const std::weak_ptr<TCountingHitSource> sourceGone = source;
  auto kept = KeptHit("/live/k");
  const std::weak_ptr<IHierarchicalObject> keptGone = kept;
  const std::vector<std::uint32_t> positions{1, 2, 3};
  store.Append(*store.AddSource(std::move(source)), positions);
  store.Append(std::move(kept));
  const PHierarchicalObject shown = store.Get(0);
  store.Clear();
  EXPECT_EQ(store.Count(), 0U);
  EXPECT_EQ(store.SourceCount(), 0U);
  // Zero although one made object is still held: clearing forgets live objects too, not just
  // expired ones.
  EXPECT_EQ(store.RememberedCount(), 0U);
  EXPECT_TRUE(sourceGone.expired());
  EXPECT_TRUE(keptGone.expired());
  EXPECT_EQ(shown->GetFullPath(), "/s/1");
}

// The positions 0 to pCount - 1 of a source.
std::vector<std::uint32_t> FirstPositions(std::uint32_t pCount) {
  std::vector<std::uint32_t> positions(pCount);
  std::iota(positions.begin(), positions.end(), 0U);
  return positions;
}

// A list of a broad search: its records grow to many pages and survive
// every change in order (hits inserted as objects, a reordering, removals),
// and the room stays for the next search only when asked to.
TEST(SearchHitStore, ALargeListKeepsItsRecordsThroughGrowthAndChanges) {
  constexpr std::uint32_t kHits = 200000;
  TSearchHitStore store;
  const auto source = std::make_shared<TCountingHitSource>("big");
  const std::uint16_t slot = *store.AddSource(source);
  const auto positions = FirstPositions(kHits);
  // Appends in uneven pieces of 997, the last one of 600, so that the records grow over many
  // calls.
  for (std::uint32_t first = 0; first < kHits; first += 997)
    store.Append(slot, std::span(positions).subspan(first, std::min<std::uint32_t>(997, kHits - first)));
  std::vector<TSearchHitKey> expected;
  // Builds the key as the store does, slot in the upper half and position in the lower; the shift
  // binds before the or.
  for (const std::uint32_t position : positions) expected.push_back(TSearchHitKey{slot} << 32 | position);

  const std::vector<PHierarchicalObject> inserted{KeptHit("/live/a"), KeptHit("/live/b")};
  store.Insert(kHits / 2, inserted);
  // The keys of kept objects are asked from the store, since it chooses their places itself. They
  // go to indexes 100000 and 100001.
  for (std::size_t i = 0; i < inserted.size(); ++i)
    expected.insert(expected.begin() + kHits / 2 + static_cast<std::ptrdiff_t>(i), *store.KeyOf(inserted[i]));
  std::vector<std::size_t> order(expected.size());
  // Counting up from the back gives order[0] = 200001 and a last entry of 0, which reverses the
  // list.
  std::iota(order.rbegin(), order.rend(), std::size_t{0});
  store.Reorder(order);
  std::reverse(expected.begin(), expected.end());
  std::vector<bool> remove(expected.size());
  for (std::size_t i = 0; i < remove.size(); i += 3) remove[i] = true;
  store.RemoveMarked(remove);
  std::vector<TSearchHitKey> kept;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (!remove[i]) kept.push_back(expected[i]);

  std::vector<TSearchHitKey> keys;
  for (std::size_t index = 0; index < store.Count(); ++index) keys.push_back(store.KeyAt(index));
  EXPECT_EQ(keys, kept);
  // After the reversal place 0 held position 199999 and was removed as a multiple of 3, so
  // position 199998 from place 1 now comes first.
  EXPECT_EQ(store.Get(0)->GetFullPath(), "/big/" + std::to_string(kHits - 2));

  const std::size_t room = store.Room();
  EXPECT_GE(room, kept.size());
  store.Clear(true);
  EXPECT_EQ(store.Count(), 0U);
  EXPECT_EQ(store.Room(), room);
  store.Clear(false);
  EXPECT_EQ(store.Room(), 0U);
  // The store must still take hits after its buffer was given back.
  const std::vector<std::uint32_t> again{5};
  store.Append(*store.AddSource(source), again);
  EXPECT_EQ(store.Get(0)->GetFullPath(), "/big/5");
}

TEST(SearchHitStore, RememberedHitsNobodyHoldsAreSweptAway) {
  TSearchHitStore store;
  const auto source = std::make_shared<TCountingHitSource>("s");
  store.Append(*store.AddSource(source), FirstPositions(10000));
  const PHierarchicalObject held = store.Get(5);
  // Each object but the held one dies at once, leaving an expired entry. Without sweeps about
  // 10000 entries would remain.
  for (std::size_t index = 0; index < store.Count(); ++index) (void)store.Get(index);
  EXPECT_LT(store.RememberedCount(), 2100U) << "objects nobody holds are not remembered for ever";
  // A sweep must spare entries whose object is alive, or this ask would make a second object.
  EXPECT_EQ(store.Get(5), held);
}

TEST(SearchHitStore, ThreadsAskingForTheSameHitsGetTheSameObjects) {
  TSearchHitStore store;
  const auto source = std::make_shared<TCountingHitSource>("s");
  store.Append(*store.AddSource(source), FirstPositions(500));
  constexpr int kThreads = 4;
  // Sized before the threads start, so each thread appends to its own inner list without a lock.
  // The lists also keep every object alive until the comparison; otherwise a later ask could
  // rightly get a new one.
  std::vector<std::vector<PHierarchicalObject>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread)
    threads.emplace_back([&, thread] {
      for (std::size_t index = 0; index < store.Count(); ++index) seen[thread].push_back(store.Get(index));
    });
  for (auto& thread : threads) thread.join();
  // Compares the pointers themselves, so equal paths in separate objects would fail.
  for (int thread = 1; thread < kThreads; ++thread) EXPECT_EQ(seen[thread], seen[0]);
}

}  // namespace
}  // namespace qel
