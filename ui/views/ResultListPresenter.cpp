#include "ui/views/ResultListPresenter.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/containers/ObserverInterfaces.h"
#include "core/containers/UpdateQueue.h"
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
  const auto list = GetResultList();
  if (!list) return;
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
void TQelResultListPresenter<T>::PendingUpdatesTaken(std::map<TElementOperation, std::vector<TItem>>& pPending) {
  TQelBaseListPresenter<T>::PendingUpdatesTaken(pPending);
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
