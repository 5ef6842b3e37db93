/*
 * Holds a search's results in a hit store and reports changes to two groups of observers, those
 * that follow by index and those that take objects. Methods that change the number of items do so
 * under the exclusive fHitsLock, publish the new count before letting it go and report only
 * afterwards, so an observer can read the list while it is being told. With no object observer
 * subscribed, AddHits can store positions alone. Between AfterConstruction and Dispose a follower
 * object hands the reports of the scan roots to the list.
 */
#include "model/search/SearchResultList.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/containers/ArgumentOutOfRange.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "model/search/SearchContainer.h"

namespace qel {

using TResultObjectObservable = IObservable<PHierarchicalObject>;
using TRootCollectionObservable = IObservable<std::shared_ptr<IHierarchicalRoot>>;

// The options of the progress display made when DeleteMatching gets none:
// no delay, no automatic texts, no minimise, automatic time.
constexpr TProgressDialogOptions kDeleteMatchingProgressOptions = 2059;

// Each report turns the weak pointer into a strong one for the length of the call, so the list
// cannot be destroyed halfway through. A report that comes after the list is gone does nothing.
class TSearchResultList::TRootFollower final : public TInterfacedObject,
                                               public virtual IRootObserver,
                                               public virtual IObserver<PHierarchicalObject> {
 public:
  explicit TRootFollower(std::weak_ptr<TSearchResultList> pList) : fList(std::move(pList)) {}

  void Update(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) override {
    if (const auto list = fList.lock()) list->Update(pRoot, pOperation);
  }
  void Update(const PHierarchicalObject& pItem, TElementOperation pOperation) override {
    if (const auto list = fList.lock()) list->Update(pItem, pOperation);
  }

 private:
  const std::weak_ptr<TSearchResultList> fList;
};

// The base is initialised before the members, so pComparison is still whole there and may be moved
// from only in the second step. The capacity is ignored, since the items go to fHits.
TSearchResultList::TSearchResultList(TComparison<PHierarchicalObject> pComparison, int /*pCapacity*/)
    : TObservableConcurrentList(pComparison, 0), fHitComparison(std::move(pComparison)) {}

PResultList TSearchResultList::CreateList(TComparison<PHierarchicalObject> pComparison, int pCapacity) {
  return New<TSearchResultList>(std::move(pComparison), pCapacity);
}

std::shared_ptr<TResultArena> TSearchResultList::ArenaOf(const PResultList& pList) {
  const auto* list = dynamic_cast<const TSearchResultList*>(pList.get());
  return list ? list->fArena : nullptr;
}

std::shared_ptr<IScanRoots> TSearchResultList::ContainerRoots() {
  const auto container = TSearchContainer::Instance();
  return container ? container->GetSearchRoots() : nullptr;
}

// The follower comes first because the subscriptions below hand it out. The collection is
// subscribed to before its present roots are walked, so a root that joins in between is reported
// through the collection instead of being missed.
void TSearchResultList::AfterConstruction() {
  TObservableConcurrentList::AfterConstruction();
  // weak_from_this gives a usable pointer only once a shared_ptr owns the list, which cannot be so
  // inside the constructor.
  fFollower = New<TRootFollower>(weak_from_this());
  const auto roots = ContainerRoots();
  if (!roots) return;
  {
    const std::lock_guard lock(fRootsLock);
    fFollowedRoots = roots;
  }
  if (const auto observable = Supports<TRootCollectionObservable>(roots)) observable->Subscribe(fFollower);
  for (const auto& root : TDeletionSafeEnumerator<std::shared_ptr<IHierarchicalRoot>>::CreateEnumerable(
           roots->GetEnumerator()))
    FollowRoot(root);
}

// Taking the collection out under the lock makes the leaving part run once: a second call finds
// null and skips it. fRangeObservers is cleared last, so reports made during the base's Dispose
// still reach the range observers.
void TSearchResultList::Dispose() {
  std::shared_ptr<IScanRoots> roots;
  {
    const std::lock_guard lock(fRootsLock);
    roots = std::exchange(fFollowedRoots, nullptr);
  }
  if (roots && fFollower) {
    for (const auto& root : TDeletionSafeEnumerator<std::shared_ptr<IHierarchicalRoot>>::CreateEnumerable(
             roots->GetEnumerator()))
      LeaveRoot(root);
    if (const auto observable = Supports<TRootCollectionObservable>(roots)) observable->Unsubscribe(fFollower);
  }
  TObservableConcurrentList::Dispose();
  const std::lock_guard lock(fObserversLock);
  fRangeObservers.clear();
}

// Puts the observer into exactly one group. One that follows by index is not handed to the base,
// so NotifyRange does not reach it. Any other raises fObjectObservers before the base knows it, so
// KeepsHitsCompact is already false when the base starts telling it of changes.
void TSearchResultList::Subscribe(std::shared_ptr<IObserver<PHierarchicalObject>> pObserver) {
  if (!pObserver) return;
  if (auto byIndex = std::dynamic_pointer_cast<ISearchResultRangeObserver>(pObserver)) {
    const std::lock_guard lock(fObserversLock);
    if (byIndex->WantsRemovedItems()) ++fRemovedItemsObservers;
    fRangeObservers.push_back(std::move(byIndex));
    return;
  }
  {
    const std::lock_guard lock(fObserversLock);
    fObjectObserverList.push_back(pObserver.get());
    fObjectObservers.store(static_cast<int>(fObjectObserverList.size()));
  }
  TObservableConcurrentList::Subscribe(std::move(pObserver));
}

void TSearchResultList::Unsubscribe(const std::shared_ptr<IObserver<PHierarchicalObject>>& pObserver) {
  if (!pObserver) return;
  {
    const std::lock_guard lock(fObserversLock);
    const auto* const byIndex = dynamic_cast<const ISearchResultRangeObserver*>(pObserver.get());
    const auto range = std::find_if(fRangeObservers.begin(), fRangeObservers.end(),
                                    [&](const auto& observer) { return observer.get() == byIndex; });
    if (byIndex != nullptr && range != fRangeObservers.end()) {
      if ((*range)->WantsRemovedItems()) --fRemovedItemsObservers;
      fRangeObservers.erase(range);
      return;
    }
    const auto object = std::find(fObjectObserverList.begin(), fObjectObserverList.end(), pObserver.get());
    if (object != fObjectObserverList.end()) fObjectObserverList.erase(object);
    fObjectObservers.store(static_cast<int>(fObjectObserverList.size()));
  }
  TObservableConcurrentList::Unsubscribe(pObserver);
}

// The copy lets callers notify without fObserversLock, so an observer may subscribe or unsubscribe
// from inside a report. One that leaves meanwhile is kept alive by the copy and can still hear the
// report under way.
TSearchResultList::TRangeObservers TSearchResultList::RangeObservers() const {
  const std::lock_guard lock(fObserversLock);
  return fRangeObservers;
}

// Called after fHitsLock is released. AddHits passes no objects for hits stored by place, so only
// range observers hear of those.
void TSearchResultList::ReportAdded(std::span<const PHierarchicalObject> pItems, int pFirst, int pCount) {
  if (!pItems.empty()) NotifyRange(pItems, TCollectionChangedAction::caAdded);
  if (pCount > 0)
    for (const auto& observer : RangeObservers()) observer->RangeAdded(pFirst, pCount);
}

// The first two spans need not match in length. Removing an item that is not held gives one object
// and no index, which only object observers hear; removing hits by their entries can give three
// indexes and no object, which only range observers hear.
void TSearchResultList::ReportRemoved(std::span<const PHierarchicalObject> pItems,
                                      std::span<const int> pFormerIndexes,
                                      std::span<const PHierarchicalObject> pAligned) {
  if (!pItems.empty()) NotifyRange(pItems, TCollectionChangedAction::caRemoved);
  if (pFormerIndexes.empty()) return;
  for (const auto& observer : RangeObservers()) {
    // Objects are handed on only when there is exactly one per index. Indexes 4, 2, 0 with a
    // single object go to RangeRemoved, since the object could not be matched to its index.
    if (observer->WantsRemovedItems() && pAligned.size() == pFormerIndexes.size())
      observer->RangeRemovedItems(pFormerIndexes, pAligned);
    else
      observer->RangeRemoved(pFormerIndexes);
  }
}

// The upper 32 bits of a key tell the source; kObjectSource there marks an item stored as an
// object.
bool TSearchResultList::HoldsObjectAt(int pIndex) const {
  const TReadLock lock(fHitsLock);
  if (pIndex < 0 || pIndex >= HitCount()) return false;
  return (fHits.KeyAt(static_cast<std::size_t>(pIndex)) >> 32) == TSearchHitStore::kObjectSource;
}

void TSearchResultList::ReportReset() {
  for (const auto& observer : RangeObservers()) observer->RangeReset();
}

// pHighest is HitCount() - 1 for reading or replacing and HitCount() for inserting, where the
// place behind the last item is allowed. For an empty list the former is -1, so no index passes.
// fHitsLock must stay held up to the access this guards.
void TSearchResultList::CheckHitIndex(int pIndex, int pHighest) const {
  if (pIndex < 0 || pIndex > pHighest) RaiseListIndexError(pIndex, ClassName(), pHighest);
}

std::vector<PHierarchicalObject> TSearchResultList::MakeAll() const {
  std::vector<PHierarchicalObject> items;
  items.reserve(fHits.Count());
  for (std::size_t index = 0; index < fHits.Count(); ++index) items.push_back(fHits.Get(index));
  return items;
}

// With a comparison the list is walked and an object fetched for each index tried; from the end,
// five items are tried as 4, 3, 2, 1, 0. Without one the store turns the item into its key and
// searches for that, which needs no objects of other hits.
int TSearchResultList::FindLocked(const PHierarchicalObject& pItem, bool pFromEnd) const {
  const int count = HitCount();
  if (fHitComparison) {
    for (int step = 0; step < count; ++step) {
      const int index = pFromEnd ? count - 1 - step : step;
      if (ItemsEqual(fHits.Get(static_cast<std::size_t>(index)), pItem, fHitComparison)) return index;
    }
    return -1;
  }
  const auto key = fHits.KeyOf(pItem);
  if (!key) return -1;
  std::optional<std::size_t> found = fHits.IndexOfKey(*key);
  if (!found || !pFromEnd) return found ? static_cast<int>(*found) : -1;
  // The same hit may be in the list more than once.
  while (const auto later = fHits.IndexOfKey(*key, *found + 1)) found = later;
  return static_cast<int>(*found);
}

// The objects are fetched while the old indexes still hold, then the marked places are closed up
// in one go. The caller must have checked that the range lies inside the list. The answer runs
// from the lowest index up, which is why DeleteRange turns it round for range observers.
std::vector<PHierarchicalObject> TSearchResultList::RemoveLocked(int pIndex, int pCount) {
  std::vector<PHierarchicalObject> removed;
  removed.reserve(static_cast<std::size_t>(pCount));
  std::vector<bool> marked(fHits.Count(), false);
  for (int index = pIndex; index < pIndex + pCount; ++index) {
    removed.push_back(fHits.Get(static_cast<std::size_t>(index)));
    marked[static_cast<std::size_t>(index)] = true;
  }
  fHits.RemoveMarked(marked);
  PublishHitCount();
  return removed;
}

namespace {

// Former indexes from the highest down, as range observers hear them.
std::vector<int> SearchResultIndexesDown(int pIndex, int pCount) {
  // pIndex 1 and pCount 2 give 2, 1. Going down, an observer that drops its rows one at a time can
  // use each index as it stands.
  std::vector<int> indexes;
  indexes.reserve(static_cast<std::size_t>(pCount));
  for (int index = pIndex + pCount - 1; index >= pIndex; --index) indexes.push_back(index);
  return indexes;
}

}  // namespace

// Takes one of two ways. While an object observer is subscribed, the hits are made into objects
// before the lock is taken, and AddRange stores and reports them. Otherwise source and positions
// go to the store, and three hits added to an empty list are reported as first 0, count 3.
void TSearchResultList::AddHits(const std::shared_ptr<const ISearchHitSource>& pSource,
                                std::span<const std::uint32_t> pPositions) {
  if (!pSource || pPositions.empty()) return;
  if (!KeepsHitsCompact()) {
    std::vector<PHierarchicalObject> made;
    made.reserve(pPositions.size());
    for (const std::uint32_t position : pPositions) made.push_back(pSource->MakeHit(position));
    AddRange(std::move(made));
    return;
  }
  int first;
  {
    const TWriteLock lock(fHitsLock);
    first = HitCount();
    if (const auto slot = fHits.AddSource(pSource)) {
      fHits.Append(*slot, pPositions);
    } else {
      for (const std::uint32_t position : pPositions) fHits.Append(pSource->MakeHit(position));
    }
    PublishHitCount();
  }
  ReportAdded({}, first, static_cast<int>(pPositions.size()));
}

std::shared_ptr<IEnumerator<PHierarchicalObject>> TSearchResultList::GetEnumerator() {
  const TReadLock lock(fHitsLock);
  return New<TDeletionSafeEnumerator<PHierarchicalObject>>(MakeAll());
}

void TSearchResultList::ReadHits(const std::function<void(const TSearchHitStore& pHits)>& pRead) const {
  const TReadLock lock(fHitsLock);
  pRead(fHits);
}

PHierarchicalObject TSearchResultList::GetItem(int pIndex) const {
  const TReadLock lock(fHitsLock);
  CheckHitIndex(pIndex, HitCount() - 1);
  return fHits.Get(static_cast<std::size_t>(pIndex));
}

// Replaces in silence: no observer is told, and the count needs no publishing because it stays the
// same.
void TSearchResultList::SetItem(int pIndex, PHierarchicalObject pItem) {
  const TWriteLock lock(fHitsLock);
  CheckHitIndex(pIndex, HitCount() - 1);
  fHits.Replace(static_cast<std::size_t>(pIndex), std::move(pItem));
}

// The index is read while the lock is still held, since another thread may append as soon as it is
// released.
int TSearchResultList::Add(PHierarchicalObject pItem) {
  int index;
  {
    const TWriteLock lock(fHitsLock);
    fHits.Append(pItem);
    index = HitCount() - 1;
    PublishHitCount();
  }
  ReportAdded(std::span<const PHierarchicalObject>(&pItem, 1), index, 1);
  return index;
}

// The items are collected before the vector overload takes the exclusive lock, so adding a list to
// itself does not read it while it is locked for writing.
void TSearchResultList::AddRange(const std::shared_ptr<IEnumerable<PHierarchicalObject>>& pItems) {
  if (!pItems) throw EArgumentNilException("items");
  AddRange(TDeletionSafeEnumerator<PHierarchicalObject>::CreateEnumerable(pItems->GetEnumerator()));
}

void TSearchResultList::AddRange(std::vector<PHierarchicalObject> pItems) {
  if (pItems.empty()) return;
  int first;
  {
    const TWriteLock lock(fHitsLock);
    first = HitCount();
    for (const auto& item : pItems) fHits.Append(item);
    PublishHitCount();
  }
  ReportAdded(pItems, first, static_cast<int>(pItems.size()));
}

void TSearchResultList::Insert(int pIndex, PHierarchicalObject pItem) {
  {
    const TWriteLock lock(fHitsLock);
    CheckHitIndex(pIndex, HitCount());
    fHits.Insert(static_cast<std::size_t>(pIndex), std::span<const PHierarchicalObject>(&pItem, 1));
    PublishHitCount();
  }
  ReportAdded(std::span<const PHierarchicalObject>(&pItem, 1), pIndex, 1);
}

void TSearchResultList::InsertRange(int pIndex, const std::vector<PHierarchicalObject>& pItems) {
  {
    const TWriteLock lock(fHitsLock);
    CheckHitIndex(pIndex, HitCount());
    fHits.Insert(static_cast<std::size_t>(pIndex), pItems);
    PublishHitCount();
  }
  if (!pItems.empty()) ReportAdded(pItems, pIndex, static_cast<int>(pItems.size()));
}

void TSearchResultList::Delete(int pIndex) {
  std::vector<PHierarchicalObject> removed;
  {
    const TWriteLock lock(fHitsLock);
    CheckHitIndex(pIndex, HitCount() - 1);
    removed = RemoveLocked(pIndex, 1);
  }
  ReportRemoved(removed, std::vector<int>{pIndex});
}

void TSearchResultList::DeleteRange(int pIndex, int pCount) {
  std::vector<PHierarchicalObject> removed;
  int count;
  {
    const TWriteLock lock(fHitsLock);
    // The count is cut to the size of the whole list, not to what follows pIndex. In a list of 7,
    // pIndex 5 with pCount 4 stays 4, reaches 9 and raises an error; a count below 1 returns
    // quietly before pIndex is looked at.
    count = std::min(pCount, HitCount());
    if (count < 1) return;
    // Adding in long long keeps a large pIndex from overflowing int.
    if (pIndex < 0 || static_cast<long long>(pIndex) + count > HitCount())
      RaiseListIndexError(pIndex < 0 ? pIndex : std::max(pIndex, HitCount()), ClassName(), HitCount() - 1);
    removed = RemoveLocked(pIndex, count);
  }
  // Range observers hear the highest index first, the objects with them.
  const std::vector<PHierarchicalObject> down(removed.rbegin(), removed.rend());
  ReportRemoved(removed, SearchResultIndexesDown(pIndex, count), down);
}

PHierarchicalObject TSearchResultList::First() const {
  const TReadLock lock(fHitsLock);
  if (HitCount() == 0) RaiseListIndexError(0, ClassName(), -1);
  return fHits.Get(0);
}

PHierarchicalObject TSearchResultList::Last() const {
  const TReadLock lock(fHitsLock);
  if (HitCount() == 0) RaiseListIndexError(-1, ClassName(), -1);
  return fHits.Get(fHits.Count() - 1);
}

bool TSearchResultList::Contains(const PHierarchicalObject& pItem) const { return IndexOf(pItem) >= 0; }

int TSearchResultList::IndexOf(const PHierarchicalObject& pItem) const {
  const TReadLock lock(fHitsLock);
  return FindLocked(pItem, false);
}

int TSearchResultList::LastIndexOf(const PHierarchicalObject& pItem) const {
  const TReadLock lock(fHitsLock);
  return FindLocked(pItem, true);
}

// order[place] is the old index of the item that moves to place: three items give 2, 1, 0. Object
// observers get one caReseted with an empty item, not a report per item.
void TSearchResultList::Reverse() {
  {
    const TWriteLock lock(fHitsLock);
    std::vector<std::size_t> order(fHits.Count());
    for (std::size_t place = 0; place < order.size(); ++place) order[place] = order.size() - 1 - place;
    fHits.Reorder(order);
  }
  Notify(PHierarchicalObject{}, TCollectionChangedAction::caReseted);
  ReportReset();
}

std::vector<PHierarchicalObject> TSearchResultList::ToArray() const {
  const TReadLock lock(fHitsLock);
  return MakeAll();
}

// The comparison given wins, then the list's own; with neither, items are ordered by pointer.
// Objects are fetched for all hits and paired with their old indexes, whose sorted sequence
// becomes the new arrangement: paths 3, 1, 2 give the order 1, 2, 0. Equal items keep their order.
void TSearchResultList::Sort(const TComparison<PHierarchicalObject>& pComparison) {
  {
    const TWriteLock lock(fHitsLock);
    const TComparison<PHierarchicalObject>& comparison = pComparison ? pComparison : fHitComparison;
    std::vector<std::pair<PHierarchicalObject, std::size_t>> items;
    items.reserve(fHits.Count());
    for (std::size_t index = 0; index < fHits.Count(); ++index) items.emplace_back(fHits.Get(index), index);
    std::stable_sort(items.begin(), items.end(), [&](const auto& left, const auto& right) {
      return comparison ? comparison(left.first, right.first) < 0 : left.first < right.first;
    });
    std::vector<std::size_t> order;
    order.reserve(items.size());
    for (const auto& item : items) order.push_back(item.second);
    fHits.Reorder(order);
  }
  ReportReset();
}

void TSearchResultList::FollowRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  if (const auto observable = Supports<TResultObjectObservable>(pRoot)) observable->Subscribe(fFollower);
}

void TSearchResultList::LeaveRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  if (const auto observable = Supports<TResultObjectObservable>(pRoot)) observable->Unsubscribe(fFollower);
}

void TSearchResultList::Clear() {
  std::vector<PHierarchicalObject> removed;
  int count;
  {
    const TWriteLock lock(fHitsLock);
    count = HitCount();
    // Observers that want objects hear each item; the hits' own objects
    // are made for them only when the hits were kept without.
    if (count > 0 && !KeepsHitsCompact()) removed = MakeAll();
    // Noted before the store is emptied, because ReleaseSurplus would otherwise not know how many
    // hits this round had.
    fHitsThisRound = std::max(fHitsThisRound, fHits.Count());
    fHits.Clear(true);
    PublishHitCount();
  }
  if (!removed.empty()) NotifyRange(removed, TCollectionChangedAction::caRemoved);
  removed.clear();
  if (count > 0) ReportReset();
  ReleaseSurplus();
}

void TSearchResultList::ReleaseSurplus() {
  (void)fArena->ReleaseSurplus();
  const TWriteLock lock(fHitsLock);
  fHitsThisRound = std::max(fHitsThisRound, fHits.Count());
  // Shifts the counts by one round: this round becomes the last, the last the one before, and this
  // round starts at 0. After rounds of 1000 and 100 hits, room for 2000 is still kept; after
  // another round of 100, an empty list keeps its room only up to 200.
  fHitsRoundBefore = std::exchange(fHitsLastRound, std::exchange(fHitsThisRound, 0));
  // Room for twice the hits of the larger of the last two rounds is kept (a
  // list grows by doubling);
  // more goes back once the list is empty.
  if (fHits.Count() == 0 && fHits.Room() > 2 * std::max(fHitsLastRound, fHitsRoundBefore)) fHits.Clear(false);
}

// Takes out the first match. Without one the index list is empty, so range observers hear nothing.
int TSearchResultList::Remove(const PHierarchicalObject& pItem) {
  int index;
  {
    const TWriteLock lock(fHitsLock);
    index = FindLocked(pItem, false);
    if (index >= 0) (void)RemoveLocked(index, 1);
  }
  // The argument is reported, whether the list held it or not (a view may still show it).
  ReportRemoved(std::span<const PHierarchicalObject>(&pItem, 1),
                index >= 0 ? std::vector<int>{index} : std::vector<int>{});
  return index;
}

void TSearchResultList::Update(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) {
  if (pOperation == TElementOperation::tvoAdd)
    FollowRoot(pRoot);
  else if (pOperation == TElementOperation::tvoRemove)
    LeaveRoot(pRoot);
}

void TSearchResultList::Update(const PHierarchicalObject& pItem, TElementOperation pOperation) {
  if (pOperation != TElementOperation::tvoChanged) return;
  Notify(pItem, TElementOperation::tvoChanged);
  // Range observers are not registered with the base, so Notify does not reach them; those that
  // take objects as well are told here.
  for (const auto& observer : RangeObservers())
    if (const auto byObject = std::dynamic_pointer_cast<IObserver<PHierarchicalObject>>(observer))
      byObject->Update(pItem, TElementOperation::tvoChanged);
}

void TSearchResultList::DeleteMatching(const TResultCondition& pCondition,
                                       const std::shared_ptr<IQelProgressControl>& pProgress) {
  std::shared_ptr<IQelProgressControl> progress = pProgress;
  if (!progress) {
    progress = CreateProgressControl(kDeleteMatchingProgressOptions);
    progress->SetMax(GetCount());
  }
  std::vector<PHierarchicalObject> removed;
  std::vector<int> removedIndexes;
  // A failing condition ends the pass; what it removed so far is still reported.
  std::exception_ptr failure;
  {
    const TWriteLock lock(fHitsLock);
    // The picked items are taken out and their places compacted in one pass
    // at the end: erasing one by one would cost a move of the tail per item.
    std::vector<bool> picked(fHits.Count(), false);
    try {
      // The index is signed because the loop ends at -1, where an empty list already starts. Going
      // down puts removedIndexes in falling order without sorting: picking the second and fifth of
      // ten items gives 4, 1.
      for (auto index = static_cast<std::ptrdiff_t>(fHits.Count()) - 1; index >= 0; --index) {
        // Looked at before a test, so an item whose own test brings about the cancel is still
        // removed if it matches.
        if (progress->IsCancellationRequested()) break;
        auto item = fHits.Get(static_cast<std::size_t>(index));
        if (pCondition(item)) {
          removed.push_back(std::move(item));
          removedIndexes.push_back(static_cast<int>(index));
          picked[static_cast<std::size_t>(index)] = true;
        }
        progress->StepIt(1);
      }
    } catch (...) {
      // Errors of the progress control land here too, as its calls in the loop are inside the try.
      failure = std::current_exception();
    }
    if (!removed.empty()) fHits.RemoveMarked(picked);
    PublishHitCount();
  }
  ReportRemoved(removed, removedIndexes);
  if (failure) std::rethrow_exception(failure);
}

// Unlike in DeleteMatching, a condition that throws leaves the list unchanged, since nothing is
// taken out before the loop has ended.
void TSearchResultList::DeleteMatchingEntries(const TResultCondition& pObjects,
                                              const std::function<bool(const TSearchHitEntry&)>& pEntries) {
  std::vector<PHierarchicalObject> removed;
  std::vector<int> removedIndexes;
  {
    const TWriteLock lock(fHitsLock);
    // Observers that want objects hear the removed ones; only for them are
    // objects made of hits tested by their entries.
    const bool objectsWanted = RemovedItemsWanted();
    std::vector<bool> picked(fHits.Count(), false);
    for (auto index = static_cast<std::ptrdiff_t>(fHits.Count()) - 1; index >= 0; --index) {
      const auto place = static_cast<std::size_t>(index);
      const auto entry = fHits.EntryAt(place);
      PHierarchicalObject item;
      if (entry) {
        if (!pEntries(*entry)) continue;
        if (objectsWanted) item = fHits.Get(place);
      } else {
        item = fHits.Get(place);
        if (!pObjects(item)) continue;
      }
      // When no observer wants objects, the two vectors can differ in length: two hits picked by
      // entry and one stored object give three indexes and one object, and ReportRemoved then
      // sends range observers the indexes alone.
      if (item) removed.push_back(std::move(item));
      removedIndexes.push_back(static_cast<int>(index));
      picked[place] = true;
    }
    if (!removedIndexes.empty()) fHits.RemoveMarked(picked);
    PublishHitCount();
  }
  ReportRemoved(removed, removedIndexes);
}

}  // namespace qel
