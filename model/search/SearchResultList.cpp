#include "model/search/SearchResultList.h"

#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "model/search/SearchContainer.h"

namespace qel {

using TResultObjectObservable = IObservable<PHierarchicalObject>;
using TRootCollectionObservable = IObservable<std::shared_ptr<IHierarchicalRoot>>;

// The options of the progress display made when DeleteMatching gets none:
// no delay, no automatic texts, no minimise, automatic time.
constexpr TProgressDialogOptions kDeleteMatchingProgressOptions = 2059;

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

TSearchResultList::TSearchResultList(TComparison<PHierarchicalObject> pComparison, int pCapacity)
    : TObservableConcurrentList(std::move(pComparison), pCapacity) {}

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

void TSearchResultList::AfterConstruction() {
  TObservableConcurrentList::AfterConstruction();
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
}

void TSearchResultList::FollowRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  if (const auto observable = Supports<TResultObjectObservable>(pRoot)) observable->Subscribe(fFollower);
}

void TSearchResultList::LeaveRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  if (const auto observable = Supports<TResultObjectObservable>(pRoot)) observable->Unsubscribe(fFollower);
}

void TSearchResultList::Clear() {
  TObservableConcurrentList::Clear();
  ReleaseSurplus();
}

void TSearchResultList::ReleaseSurplus() {
  if (!fArena->ReleaseSurplus()) return;
  const auto lock = LockExclusive();
  auto& items = LockedItems();
  if (items.empty()) std::vector<PHierarchicalObject>().swap(items);
}

int TSearchResultList::Remove(const PHierarchicalObject& pItem) {
  const int index = TObservableConcurrentList::Remove(pItem);
  if (index < 0) Notify(pItem, TElementOperation::tvoRemove);
  return index;
}

void TSearchResultList::Update(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) {
  if (pOperation == TElementOperation::tvoAdd)
    FollowRoot(pRoot);
  else if (pOperation == TElementOperation::tvoRemove)
    LeaveRoot(pRoot);
}

void TSearchResultList::Update(const PHierarchicalObject& pItem, TElementOperation pOperation) {
  if (pOperation == TElementOperation::tvoChanged) Notify(pItem, TElementOperation::tvoChanged);
}

void TSearchResultList::DeleteMatching(const TResultCondition& pCondition,
                                       const std::shared_ptr<IQelProgressControl>& pProgress) {
  std::shared_ptr<IQelProgressControl> progress = pProgress;
  if (!progress) {
    progress = CreateProgressControl(kDeleteMatchingProgressOptions);
    progress->SetMax(GetCount());
  }
  std::vector<PHierarchicalObject> removed;
  // A failing condition ends the pass; what it removed so far is still reported.
  std::exception_ptr failure;
  {
    const auto lock = LockExclusive();
    auto& items = LockedItems();
    // The picked items are moved out and their places compacted in one pass
    // at the end: erasing one by one would cost a move of the tail per item.
    std::vector<bool> picked(items.size(), false);
    try {
      for (auto index = static_cast<std::ptrdiff_t>(items.size()) - 1; index >= 0; --index) {
        if (progress->IsCancellationRequested()) break;
        auto& item = items[static_cast<std::size_t>(index)];
        if (pCondition(item)) {
          removed.push_back(std::move(item));
          picked[static_cast<std::size_t>(index)] = true;
        }
        progress->StepIt(1);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (!removed.empty()) {
      std::size_t kept = 0;
      for (std::size_t index = 0; index < items.size(); ++index)
        if (!picked[index]) items[kept++] = std::move(items[index]);
      items.resize(kept);
    }
    PublishCount();
  }
  NotifyRange(removed, TElementOperation::tvoRemove);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qel
