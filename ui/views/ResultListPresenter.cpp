#include "ui/views/ResultListPresenter.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/containers/ObserverInterfaces.h"
#include "core/containers/UpdateQueue.h"
#include "model/results/ViewModelProviderSortKeys.h"
#include "model/search/SearchResultList.h"
#include "model/search/SearchResultSortOrder.h"
#include "ui/views/NodeMapper.h"

namespace qel {
namespace {

using TResultListObservable = IObservable<std::shared_ptr<IHierarchicalObject>>;

// Closes the tree's update bracket also when a step raises.
class TResultListTreeUpdate {
 public:
  explicit TResultListTreeUpdate(IVirtualTree& pTree) : fTree(pTree) { fTree.BeginUpdate(); }
  ~TResultListTreeUpdate() { fTree.EndUpdate(); }
  TResultListTreeUpdate(const TResultListTreeUpdate&) = delete;
  TResultListTreeUpdate& operator=(const TResultListTreeUpdate&) = delete;

 private:
  IVirtualTree& fTree;
};

}  // namespace

template <class T>
void TQelResultListPresenter<T>::Dispose() {
  if (this->IsCancellationRequested()) return;
  // No rebuild here: Dispose may run on any thread, and the tree is emptied
  // by the mapper's Dispose anyway.
  DetachResultList(nullptr);
  TQelBaseListPresenter<T>::Dispose();
  fCommandTarget->Detach();
}

template <class T>
void TQelResultListPresenter<T>::SetResultList(TPresenterResultList pList) {
  if (DetachResultList(std::move(pList))) SynchronizeWithMainThread([this] { RebuildView(); });
}

template <class T>
bool TQelResultListPresenter<T>::DetachResultList(TPresenterResultList pList) {
  const auto newList = pList;
  const auto oldList = fResultList.Exchange(std::move(pList));
  if (oldList == newList) return false;
  this->SetUpdateQueue(New<TUpdateQueue<TItem>>());
  {
    const std::lock_guard lock(fRangeLock);
    fRangeChanges.clear();
  }
  fFollowsByIndex.store(dynamic_cast<const TSearchResultList*>(newList.get()) != nullptr);
  this->CancelSortWork();
  if (const auto observable = Supports<TResultListObservable>(oldList)) observable->Unsubscribe(this->ObserverKey());
  if (const auto observable = Supports<TResultListObservable>(newList))
    if (const auto observer = this->AsObserver()) observable->Subscribe(observer);
  return true;
}

template <class T>
void TQelResultListPresenter<T>::RebuildView() {
  IVirtualTree* const view = this->GetView();
  if (view == nullptr) return;
  const TResultListTreeUpdate update(*view);
  this->GetUpdateQueue()->Clear();
  this->DropCarriedUpdates();
  this->GetModelViewMapper()->Reset();
  {
    const std::lock_guard lock(fRangeLock);
    fRangeChanges.clear();
  }
  fKeyedRows = 0;
  fRangeRowsLeft = false;
  fRebuilt = true;
  const auto list = GetResultList();
  if (!list) return;
  if (FollowsListByIndex()) {
    // Changes told before this moment are in the count; later reports of
    // additions it covers add nothing.
    AddKeyedRows(static_cast<std::uint32_t>(std::max(list->GetCount(), 0)), nullptr);
    return;
  }
  for (auto&& object : *list) AddResultNode(Supports<IMetaDataFormatter>(object));
}

template <class T>
void TQelResultListPresenter<T>::AddResultNode(const TItem& pItem) {
  IVirtualTree* const view = this->GetView();
  if (view == nullptr || !pItem) return;
  const PVirtualNode node = view->AddChild(pItem);
  this->GetModelViewMapper()->Add(pItem, node);
  InitResultNode(node);
}

template <class T>
void TQelResultListPresenter<T>::AddToView(const TItem& /*pItem*/, const TItem& /*pParent*/) {
  throw EInvalidOperation(kResultListAddToViewRefused);
}

template <class T>
bool TQelResultListPresenter<T>::IsEmpty() const {
  IVirtualTree* const view = this->GetView();
  return view == nullptr || view->RootNodeCount() == 0;
}

template <class T>
void TQelResultListPresenter<T>::ItemAdded(const TItem& pItem) {
  TQelBaseListPresenter<T>::ItemAdded(pItem);
  if (this->GetModelViewMapper()->Contains(pItem)) return;
  if (!GetResultList()) throw EInvalidOperation(kResultListWithoutList);
  AddResultNode(pItem);
}

template <class T>
void TQelResultListPresenter<T>::ItemFinished(const TItem& pItem) {
  TQelBaseListPresenter<T>::ItemFinished(pItem);
  if (IsMainThread()) {
    RebuildView();
    return;
  }
  const std::weak_ptr<TQelResultListPresenter> weak =
      std::dynamic_pointer_cast<TQelResultListPresenter>(this->weak_from_this().lock());
  QueueToMainThread([weak, pItem] {
    if (const auto self = weak.lock(); self && !self->IsCancellationRequested()) self->ItemFinished(pItem);
  });
}

template <class T>
void TQelResultListPresenter<T>::DoUpdateElement(const std::shared_ptr<T>& pObject, TElementOperation pOperation) {
  if (IsUpdating()) return;
  TQelBaseListPresenter<T>::DoUpdateElement(pObject, pOperation);
}

template <class T>
void TQelResultListPresenter<T>::DoUpdateElements(std::span<const std::shared_ptr<T>> pObjects,
                                                  TElementOperation pOperation) {
  if (IsUpdating()) return;
  // A list that reports this many removals and is empty now has been
  // cleared. Its rows go with the next batch in one step, instead of an
  // entry per item made here, on the thread that cleared the list.
  if (pOperation == TElementOperation::tvoRemove && pObjects.size() >= kResultListBulkClearMinimum) {
    if (const auto list = GetResultList(); list && list->GetCount() == 0) {
      fClearedList.Store(list);
      this->RequestPendingUpdates();
      return;
    }
  }
  TQelBaseListPresenter<T>::DoUpdateElements(pObjects, pOperation);
}

template <class T>
bool TQelResultListPresenter<T>::NothingToApply(const std::map<TElementOperation, std::vector<TItem>>& pPending) {
  if (fRangeRowsLeft || fClearedList.Load() || this->CarriedAdditions() > 0) return false;
  for (const auto& [operation, items] : pPending)
    if (!items.empty()) return false;
  const std::lock_guard lock(fRangeLock);
  return fRangeChanges.empty();
}

template <class T>
void TQelResultListPresenter<T>::PendingUpdatesTaken(std::map<TElementOperation, std::vector<TItem>>& pPending) {
  TQelBaseListPresenter<T>::PendingUpdatesTaken(pPending);
  // The window rebuilds its rows after the search's clear; the clear's own
  // report, dropped by that rebuild, still brings a run. With nothing to
  // apply, that run must not start a cycle that holds the new search's
  // first hits for the rest of the interval (or until the search ended).
  if (std::exchange(fRebuilt, false) && NothingToApply(pPending)) this->RestartUpdatePacing();
  ApplyRangeChanges();
  const auto cleared = fClearedList.Exchange(nullptr);
  if (!cleared || cleared != GetResultList()) return;
  // The list may have been filled again since its clear, and a batch taken
  // meanwhile may have shown some of the new objects already: the rows go
  // and the list's objects come back, in list order, as the additions of
  // this batch (so that they are added in slices like any other). Queued
  // additions of objects the list no longer holds (made before the clear)
  // are dropped; those of objects it holds are among its objects already.
  this->AllRowsRemoved();
  auto& added = pPending[TElementOperation::tvoAdd];
  added.clear();
  for (auto&& object : *cleared)
    if (auto item = Supports<IMetaDataFormatter>(object)) added.push_back(std::move(item));
}

template <class T>
void TQelResultListPresenter<T>::InitResultNode(PVirtualNode /*pNode*/) {}

// --- a list followed by index ---

template <class T>
void TQelResultListPresenter<T>::RangeAdded(int pFirst, int pCount) {
  if (pCount <= 0) return;
  TRangeChange change;
  change.First = pFirst;
  change.Count = pCount;
  QueueRangeChange(std::move(change));
}

template <class T>
void TQelResultListPresenter<T>::RangeRemoved(std::span<const int> pFormerIndexes) {
  RangeRemovedItems(pFormerIndexes, {});
}

template <class T>
void TQelResultListPresenter<T>::RangeRemovedItems(std::span<const int> pFormerIndexes,
                                                   std::span<const std::shared_ptr<IHierarchicalObject>> pItems) {
  if (pFormerIndexes.empty()) return;
  TRangeChange change;
  change.Kind = TRangeChange::TKind::Removed;
  change.Indexes.assign(pFormerIndexes.begin(), pFormerIndexes.end());
  if (pItems.size() == pFormerIndexes.size()) change.Items.assign(pItems.begin(), pItems.end());
  QueueRangeChange(std::move(change));
}

template <class T>
void TQelResultListPresenter<T>::RangeReset() {
  TRangeChange change;
  change.Kind = TRangeChange::TKind::Reset;
  // The count right after the reset: additions made since are in it, and
  // their reports, whenever they come, add nothing more.
  if (const auto list = GetResultList()) change.Count = std::max(list->GetCount(), 0);
  QueueRangeChange(std::move(change));
}

template <class T>
void TQelResultListPresenter<T>::QueueRangeChange(TRangeChange pChange) {
  if (this->IsCancellationRequested()) return;
  {
    const std::lock_guard lock(fRangeLock);
    // A reset makes every change told before it moot.
    if (pChange.Kind == TRangeChange::TKind::Reset) fRangeChanges.clear();
    fRangeChanges.push_back(std::move(pChange));
  }
  this->RequestPendingUpdates();
}

template <class T>
void TQelResultListPresenter<T>::ApplyRangeChanges() {
  fRangeRowsLeft = false;
  IVirtualTree* const view = this->GetView();
  if (view == nullptr || !FollowsListByIndex()) return;
  const auto deadline = this->UpdateSliceNow() + kListUpdateSlice;
  for (;;) {
    TRangeChange change;
    {
      const std::lock_guard lock(fRangeLock);
      if (fRangeChanges.empty()) return;
      change = std::move(fRangeChanges.front());
      fRangeChanges.pop_front();
    }
    if (change.Kind == TRangeChange::TKind::Reset) {
      // Every row goes in one step; the list's items as counted come back.
      // The first hits after the clear are applied at once either way: a
      // search start empties the rows and restarts the pacing before its
      // clear reaches this run, which would otherwise hold the new search's
      // first hits for the rest of the interval.
      if (view->RootNodeCount() > 0)
        this->AllRowsRemoved();
      else
        this->RestartUpdatePacing();
      fKeyedRows = 0;
      change.Kind = TRangeChange::TKind::Added;
      change.First = 0;
    }
    if (change.Kind == TRangeChange::TKind::Removed) {
      RemoveKeyedRows(change);
      continue;
    }
    const auto end = static_cast<std::uint32_t>(std::max(change.First + change.Count, 0));
    if (AddKeyedRows(end, &deadline)) continue;
    // The slice is over: the rest of this addition comes first next run.
    {
      const std::lock_guard lock(fRangeLock);
      fRangeChanges.push_front(std::move(change));
    }
    fRangeRowsLeft = true;
    return;
  }
}

template <class T>
bool TQelResultListPresenter<T>::AddKeyedRows(std::uint32_t pEnd,
                                              const std::chrono::steady_clock::time_point* pDeadline) {
  IVirtualTree* const view = this->GetView();
  if (view == nullptr) return true;
  bool complete = true;
  while (fKeyedRows < pEnd) {
    // A few rows at a time between looks at the clock.
    const std::uint32_t count = std::min<std::uint32_t>(pEnd - fKeyedRows, 64);
    const std::uint32_t row = view->RootNodeCount();
    view->AddChildren(fKeyedRows, count);
    fKeyedRows += count;
    // Each object is asked for once (the summary counts its size, the check
    // box may depend on it) and let go again at once.
    // While an editor is open the tree keeps every row's object: mapped then.
    fAddingRows = !view->IsEditing();
    try {
      for (std::uint32_t i = 0; i < count; ++i) InitResultNode(view->NodeAt(row + i));
    } catch (...) {
      fAddingRows = false;
      throw;
    }
    fAddingRows = false;
    view->ReleaseUnusedData(row);
    if (pDeadline != nullptr && this->UpdateSliceNow() >= *pDeadline) {
      complete = fKeyedRows >= pEnd;
      break;
    }
  }
  return complete;
}

template <class T>
void TQelResultListPresenter<T>::RemoveKeyedRows(const TRangeChange& pChange) {
  IVirtualTree* const view = this->GetView();
  if (view == nullptr) return;
  // Ascending keys, each with the removed object when the list told it.
  std::vector<std::pair<std::uint32_t, std::shared_ptr<IHierarchicalObject>>> removed;
  removed.reserve(pChange.Indexes.size());
  for (std::size_t i = 0; i < pChange.Indexes.size(); ++i)
    if (pChange.Indexes[i] >= 0 && static_cast<std::uint32_t>(pChange.Indexes[i]) < fKeyedRows)
      removed.emplace_back(static_cast<std::uint32_t>(pChange.Indexes[i]),
                           i < pChange.Items.size() ? pChange.Items[i] : nullptr);
  if (removed.empty()) return;
  std::sort(removed.begin(), removed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::uint32_t> keys;
  keys.reserve(removed.size());
  for (const auto& entry : removed) keys.push_back(entry.first);
  std::vector<PVirtualNode> nodes = view->NodesWithKeys(keys);
  // A row that never made its object (or let it go) gets the removed one
  // for its last events (the summary subtracts its size).
  fRemovedItems = &removed;
  for (const PVirtualNode node : nodes)
    if (!node->Data) (void)view->NodeAt(node->Index);
  fRemovedItems = nullptr;
  if (!nodes.empty()) {
    if (nodes.size() == view->RootNodeCount()) {
      this->AllRowsRemoved();
      fKeyedRows = 0;
      return;
    }
    const std::unordered_set<PVirtualNode> removing(nodes.begin(), nodes.end());
    this->NodesRemoved(nodes, removing);
  }
  view->KeysRemoved(keys);
  fKeyedRows -= static_cast<std::uint32_t>(keys.size());
  // An object made while this removal was on its way may be the one of the
  // next index: rows let go of theirs and ask again.
  this->ReleaseUnusedRowData(true);
}

namespace {

// The rows (keyed by list index) in the order of the list's indexes; empty
// when the order does not hold every row once (the list changed meanwhile),
// so that the rows are sorted through their objects.
std::vector<std::uint32_t> RowsInListOrder(const std::vector<std::uint32_t>& pListOrder,
                                           const std::vector<std::uint32_t>& pRowKeys) {
  constexpr std::uint32_t kNoRow = 0xFFFFFFFFU;
  std::vector<std::uint32_t> rowOfIndex(pListOrder.size(), kNoRow);
  for (std::size_t row = 0; row < pRowKeys.size(); ++row) {
    if (pRowKeys[row] >= rowOfIndex.size() || rowOfIndex[pRowKeys[row]] != kNoRow) return {};
    rowOfIndex[pRowKeys[row]] = static_cast<std::uint32_t>(row);
  }
  std::vector<std::uint32_t> rows;
  rows.reserve(pRowKeys.size());
  for (const std::uint32_t index : pListOrder)
    if (index < rowOfIndex.size() && rowOfIndex[index] != kNoRow) rows.push_back(rowOfIndex[index]);
  if (rows.size() != pRowKeys.size()) rows.clear();
  return rows;
}

}  // namespace

template <class T>
typename TQelBaseListPresenter<T>::TRowKeyOrder TQelResultListPresenter<T>::DefaultRowKeyOrder() {
  if (!FollowsListByIndex()) return {};
  return [weakList = std::weak_ptr<ISimpleList<std::shared_ptr<IHierarchicalObject>>>(GetResultList())](
             const TShellColumnId& pColumn, TSortDirection pDirection, bool pFilterActive,
             const std::vector<std::uint32_t>& pRowKeys) {
    std::vector<std::uint32_t> rows;
    const auto list = weakList.lock();
    if (!list || !TListBackgroundSort::CanSort(pColumn, pFilterActive)) return rows;
    // A search's hits are ordered from where the search keeps them, without
    // objects; the list's order is then told as row numbers.
    if (const auto* const searchList = dynamic_cast<const TSearchResultList*>(list.get()))
      return RowsInListOrder(SortResultListOrder(*searchList, pColumn, pDirection, pFilterActive), pRowKeys);
    std::vector<TItem> items;
    items.reserve(pRowKeys.size());
    try {
      for (const std::uint32_t key : pRowKeys) items.push_back(Supports<IMetaDataFormatter>(list->GetItem(static_cast<int>(key))));
    } catch (const EArgumentOutOfRangeException&) {
      // The list shrank meanwhile: the rows are sorted once the view follows it.
      return rows;
    }
    const auto keys = TViewModelSortKeys::Make(pColumn, SortDirectionFactor(pDirection), pFilterActive, items);
    if (!keys) return rows;
    const std::vector<std::size_t> order = keys->StableOrder(pDirection == TSortDirection::sdDescending);
    rows.assign(order.begin(), order.end());
    return rows;
  };
}

template <class T>
void TQelResultListPresenter<T>::InitRowData(PVirtualNode pNode) {
  if (pNode == nullptr) return;
  if (fRemovedItems != nullptr) {
    const auto found = std::lower_bound(fRemovedItems->begin(), fRemovedItems->end(), pNode->Key,
                                        [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    if (found != fRemovedItems->end() && found->first == pNode->Key)
      pNode->Data = Supports<IMetaDataFormatter>(found->second);
    return;
  }
  const auto list = GetResultList();
  if (pNode == nullptr || !list || pNode->Key == kNoNodeKey || static_cast<int>(pNode->Key) >= list->GetCount()) return;
  TItem item;
  try {
    item = Supports<IMetaDataFormatter>(list->GetItem(static_cast<int>(pNode->Key)));
  } catch (const EArgumentOutOfRangeException&) {
    // The list shrank meanwhile; its report removes the row.
    return;
  }
  if (!item) return;
  pNode->Data = item;
  // An item the list holds as an object costs the row nothing to keep.
  if (const auto* const searchList = dynamic_cast<const TSearchResultList*>(list.get()))
    pNode->KeepData = searchList->HoldsObjectAt(static_cast<int>(pNode->Key));
  if (fAddingRows && !pNode->KeepData) return;
  const auto& mapper = this->GetModelViewMapper();
  if (!mapper->Contains(item)) mapper->Add(item, pNode);
}

template <class T>
THierarchicalObjects TQelResultListPresenter<T>::GetAsArray(TMarkState pMarkState) {
  THierarchicalObjects result;
  this->IterateItems(
      [&](const TItem& pItem, bool&) {
        if (auto object = Supports<IHierarchicalObject>(pItem)) result.push_back(std::move(object));
      },
      pMarkState);
  // The walk runs from the last node to the first.
  std::reverse(result.begin(), result.end());
  return result;
}

template class TQelResultListPresenter<IHierarchicalObject>;

}  // namespace qel
