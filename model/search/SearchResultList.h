#pragma once
// The result list of one presenter: search work items add to it from any
// thread, views observe it. Besides its own changes it passes on what the
// scan roots report as changed (tvoChanged) for as long as the roots belong
// to the search container's root collection, and it removes matching results
// in one pass under one lock. The hits added to it may be made in its
// arena, whose blocks it keeps for the next search.
//
// The list keeps its items in a hit store: hits added by their place in a
// source (AddHits) cost 8 bytes each and get their objects when asked for,
// as long as every observer follows the list by index
// (ISearchResultRangeObserver); while any observer wants objects, the hits
// are made into objects as they are added, as such observers need.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "core/containers/ObservableConcurrentList.h"
#include "core/containers/ObserverInterfaces.h"
#include "model/ScanRoots.h"
#include "core/threading/SlimReaderWriterLock.h"
#include "model/search/ResultArena.h"
#include "model/search/SearchHitStore.h"
#include "model/search/SearchInterfaces.h"

namespace qel {

class TSearchResultList : public TObservableConcurrentList<PHierarchicalObject>,
                          public virtual IRootObserver,
                          public virtual IObserver<PHierarchicalObject>,
                          public virtual IDeleteConditional,
                          public std::enable_shared_from_this<TSearchResultList> {
 public:
  TSearchResultList(TComparison<PHierarchicalObject> pComparison, int pCapacity);

  // The way result lists are made (the container passes no comparison and
  // capacity 0).
  static PResultList CreateList(TComparison<PHierarchicalObject> pComparison = nullptr, int pCapacity = 0);

  // Follows the container's root collection and every root already in it.
  void AfterConstruction() override;
  // Leaves the roots and the collection, then empties the list, reporting
  // each item removed.
  void Dispose() override;

  // An ISearchResultRangeObserver is told indexes; any other observer objects.
  void Subscribe(std::shared_ptr<IObserver<PHierarchicalObject>> pObserver) override;
  void Unsubscribe(const std::shared_ptr<IObserver<PHierarchicalObject>>& pObserver) override;

  // Appends the hits at the positions of the source, reported as one batch.
  void AddHits(const std::shared_ptr<const ISearchHitSource>& pSource, std::span<const std::uint32_t> pPositions);
  // Runs pRead over the hits under the list's shared lock, so that none
  // changes meanwhile; pRead must not call the list.
  void ReadHits(const std::function<void(const TSearchHitStore& pHits)>& pRead) const;
  // No observer wants objects: AddHits keeps hits without them.
  [[nodiscard]] bool KeepsHitsCompact() const noexcept { return fObjectObservers.load() == 0; }

  [[nodiscard]] std::shared_ptr<IEnumerator<PHierarchicalObject>> GetEnumerator() override;
  [[nodiscard]] PHierarchicalObject GetItem(int pIndex) const override;
  // The list holds the item at the index as an object (it came as one), not
  // by its place in a source; false for an index out of range.
  [[nodiscard]] bool HoldsObjectAt(int pIndex) const;
  void SetItem(int pIndex, PHierarchicalObject pItem) override;
  [[nodiscard]] int GetCount() const override { return fHitCount.load(std::memory_order_relaxed); }
  int Add(PHierarchicalObject pItem) override;
  void AddRange(const std::shared_ptr<IEnumerable<PHierarchicalObject>>& pItems) override;
  void AddRange(std::vector<PHierarchicalObject> pItems) override;
  void Insert(int pIndex, PHierarchicalObject pItem) override;
  void InsertRange(int pIndex, const std::vector<PHierarchicalObject>& pItems) override;
  void Delete(int pIndex) override;
  void DeleteRange(int pIndex, int pCount) override;
  [[nodiscard]] PHierarchicalObject First() const override;
  [[nodiscard]] PHierarchicalObject Last() const override;
  [[nodiscard]] bool Contains(const PHierarchicalObject& pItem) const override;
  [[nodiscard]] int IndexOf(const PHierarchicalObject& pItem) const override;
  [[nodiscard]] int LastIndexOf(const PHierarchicalObject& pItem) const override;
  // Reports one caReseted (tvoFinished), and RangeReset.
  void Reverse() override;
  [[nodiscard]] std::vector<PHierarchicalObject> ToArray() const override;
  // No report to object observers (as lists do); RangeReset to the others.
  void Sort(const TComparison<PHierarchicalObject>& pComparison) override;

  // Empties the list, reporting each item removed; then gives back memory
  // as ReleaseSurplus does.
  void Clear() override;
  // Ends a round (a search's hits let go): once the results have shrunk,
  // the arena gives back the blocks of the larger search, and an empty list
  // the room its items took beyond what the larger of the last two rounds
  // needed.
  void ReleaseSurplus();

  // Observers hear tvoRemove for the item even when the list did not hold it
  // (a view may still show it); -1 then.
  int Remove(const PHierarchicalObject& pItem) override;

  // A root joining the collection (tvoAdd) is followed, one leaving it
  // (tvoRemove) no longer; other operations are ignored.
  void Update(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) override;
  // Passes on tvoChanged only: results enter and leave through the list.
  void Update(const PHierarchicalObject& pItem, TElementOperation pOperation) override;

  // Walks from the last item to the first under the exclusive lock, removing
  // the items the condition picks and advancing the progress once per index
  // visited until it reports a cancel; then reports the removed items in the
  // order removed. Without a progress control one is made, its maximum the
  // item count.
  void DeleteMatching(const TResultCondition& pCondition,
                      const std::shared_ptr<IQelProgressControl>& pProgress) override;
  // The same for a condition that can decide on a hit's entry alone: hits
  // whose source tells their entry are tested by pEntries without an
  // object, the others by pObjects. No progress; reports as DeleteMatching.
  void DeleteMatchingEntries(const TResultCondition& pObjects,
                             const std::function<bool(const TSearchHitEntry&)>& pEntries);

  // Where the hits for this list are made; objects made in it keep their
  // memory after the list is gone.
  [[nodiscard]] const std::shared_ptr<TResultArena>& Arena() const noexcept { return fArena; }
  // The arena of pList when it is a result list of this kind; nullptr else.
  [[nodiscard]] static std::shared_ptr<TResultArena> ArenaOf(const PResultList& pList);

 private:
  class TRootFollower;

  // The root collection of the search container.
  [[nodiscard]] static std::shared_ptr<IScanRoots> ContainerRoots();
  void FollowRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot);
  void LeaveRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot);

  using TRangeObservers = std::vector<std::shared_ptr<ISearchResultRangeObserver>>;

  [[nodiscard]] int HitCount() const noexcept { return static_cast<int>(fHits.Count()); }
  void PublishHitCount() noexcept { fHitCount.store(HitCount(), std::memory_order_relaxed); }
  void CheckHitIndex(int pIndex, int pHighest) const;
  // The index of the item from the first (or the last), -1 when not held; under fHitsLock.
  [[nodiscard]] int FindLocked(const PHierarchicalObject& pItem, bool pFromEnd) const;
  [[nodiscard]] std::vector<PHierarchicalObject> MakeAll() const;
  // Removes pCount items from pIndex on and answers them; under fHitsLock.
  [[nodiscard]] std::vector<PHierarchicalObject> RemoveLocked(int pIndex, int pCount);
  [[nodiscard]] TRangeObservers RangeObservers() const;
  void ReportAdded(std::span<const PHierarchicalObject> pItems, int pFirst, int pCount);
  // pItems go to object observers; pAligned (pAligned[i] was at
  // pFormerIndexes[i], or empty) to range observers that want them.
  void ReportRemoved(std::span<const PHierarchicalObject> pItems, std::span<const int> pFormerIndexes,
                     std::span<const PHierarchicalObject> pAligned);
  void ReportRemoved(std::span<const PHierarchicalObject> pItems, std::span<const int> pFormerIndexes) {
    ReportRemoved(pItems, pFormerIndexes, pItems);
  }
  // Objects of removed hits are made: an observer wants them.
  [[nodiscard]] bool RemovedItemsWanted() const noexcept {
    return !KeepsHitsCompact() || fRemovedItemsObservers.load() > 0;
  }
  void ReportReset();

  // Subscribed in place of the list, so that the roots never keep a list
  // alive that nobody else holds.
  std::shared_ptr<TRootFollower> fFollower;
  std::mutex fRootsLock;
  // The collection followed since AfterConstruction.
  std::shared_ptr<IScanRoots> fFollowedRoots;
  const std::shared_ptr<TResultArena> fArena = std::make_shared<TResultArena>();

  // The items; the base list's own storage stays empty.
  mutable TSlimReaderWriterLock fHitsLock;
  TSearchHitStore fHits;
  std::atomic<int> fHitCount{0};
  // Hits of the last round ended and of the one before, for the room kept.
  std::size_t fHitsLastRound = 0;
  std::size_t fHitsRoundBefore = 0;
  std::size_t fHitsThisRound = 0;
  const TComparison<PHierarchicalObject> fHitComparison;
  // Observers told indexes, and the number of those told objects.
  mutable std::mutex fObserversLock;
  TRangeObservers fRangeObservers;
  std::vector<const IObserver<PHierarchicalObject>*> fObjectObserverList;
  std::atomic<int> fObjectObservers{0};
  // Range observers that want the removed hits' objects.
  std::atomic<int> fRemovedItemsObservers{0};
};

}  // namespace qel
