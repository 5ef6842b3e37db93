#pragma once
// The list presenter bound to a result list: it shows every object of one
// observable list (the result list of a search), adds a node per object as
// objects arrive, rebuilds the tree when the list is replaced or an item
// finishes, and ignores changes while its own update counter is raised.
// When the list is cleared, its rows go in one step with the next batch.
//
// A list that keeps its hits without objects (a search's result list) is
// followed by index instead: a row is a node that names its list index
// (its key) and gets its object from the list only when the tree hands it
// out (painted, selected, focused, walked); objects of rows nothing needs
// go again, so a long list costs a node per row, not an object. Additions,
// removals and resets arrive as index ranges and are applied on the main
// thread in the order told, additions in slices like queued items.
// It runs commands on its selection: its command target (AsCommandInvokable)
// receives the common keys, mouse actions and menus of the tree.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Interfaces.h"
#include "core/containers/ListInterfaces.h"
#include "model/search/SearchInterfaces.h"
#include "ui/views/ListPresenter.h"

namespace qel {

using TPresenterResultList = std::shared_ptr<ISimpleList<std::shared_ptr<IHierarchicalObject>>>;

// A presenter that shows a result list.
class IResultListPresenter : public virtual IInterface {
 public:
  virtual void SetResultList(TPresenterResultList pList) = 0;
  [[nodiscard]] virtual TPresenterResultList GetResultList() const = 0;
};

inline constexpr const char* kResultListAddToViewRefused =
    "Result list presenters should never add objects to the view using \"AddToView\". Instead, they should use set "
    "the RootNode count and implement OnInitNode/OnInitChildren.";
// A report of at least this many removals that leaves the list empty is
// taken as the list's clear: the rows go in one step, not one by one.
inline constexpr std::size_t kResultListBulkClearMinimum = 1024;

inline constexpr const char* kResultListWithoutList =
    "Elements should newer be added to a ResultListPresenter that has no ResultList assigned.";

// The commands of a list presenter as a command receiver: a separate object,
// because the presenter's own ShowContextMenu answers whether the tree's
// request was handled. Main thread; once the presenter is gone (Detach) it
// runs nothing.
template <class T>
class TListCommandTarget final : public TInterfacedObject, public virtual IUICommandInvokable {
 public:
  explicit TListCommandTarget(TQelBaseListPresenter<T>& pPresenter) : fPresenter(&pPresenter) {}

  void Detach() noexcept { fPresenter = nullptr; }

  bool InvokeCommandOnSelected(const TShellCommand& pCommand) override {
    return fPresenter != nullptr && fPresenter->InvokeCommandOnSelected(pCommand);
  }
  [[nodiscard]] int GetSelCount() override { return fPresenter != nullptr ? fPresenter->GetSelectedCount() : 0; }
  // The verb chosen; empty when none was.
  std::string ShowContextMenu(TPoint pScreenPoint) override {
    if (fPresenter == nullptr) return {};
    const TShellCommand chosen = fPresenter->ShowSelectionContextMenu(pScreenPoint);
    return chosen.Action() == TShellAction::saUnknown ? std::string() : chosen.ToCommand();
  }

 private:
  TQelBaseListPresenter<T>* fPresenter;
};

template <class T>
class TQelResultListPresenter : public TQelBaseListPresenter<T>,
                                public virtual IResultListPresenter,
                                public virtual IUpdatable,
                                public virtual ISearchResultRangeObserver {
 public:
  using typename TQelBaseListPresenter<T>::TItem;
  using TQelBaseListPresenter<T>::TQelBaseListPresenter;

  ~TQelResultListPresenter() override { fCommandTarget->Detach(); }
  TQelResultListPresenter(const TQelResultListPresenter&) = delete;
  TQelResultListPresenter& operator=(const TQelResultListPresenter&) = delete;

  // Detaches the list first, so that it no longer notifies a disposed
  // presenter; the command target runs nothing afterwards.
  void Dispose() override;

  // A different list: a fresh update queue, the old list left and the new one
  // followed, and the tree rebuilt on the main thread (waited for). The same
  // list again changes nothing.
  void SetResultList(TPresenterResultList pList) override;
  [[nodiscard]] TPresenterResultList GetResultList() const override { return fResultList.Load(); }

  // While updating, change notifications are dropped.
  void BeginUpdate() override { fUpdatable.BeginUpdate(); }
  void EndUpdate() override { fUpdatable.EndUpdate(); }
  [[nodiscard]] bool IsUpdating() const override { return fUpdatable.IsUpdating(); }

  // The list's commands for the tree's common events and for menus; lives as
  // long as the presenter.
  [[nodiscard]] std::shared_ptr<IUICommandInvokable> AsCommandInvokable() const { return fCommandTarget; }
  [[nodiscard]] IUICommandInvokable* CommandTarget() override { return fCommandTarget.get(); }

  // The items of the mark state in list order.
  [[nodiscard]] THierarchicalObjects GetAsArray(TMarkState pMarkState);

  // One node per object of the list, in list order; nothing without a tree.
  void RebuildView() override;
  // Always EInvalidOperation: the nodes come from the list.
  void AddToView(const TItem& pItem, const TItem& pParent) override;
  // No node in the tree.
  [[nodiscard]] bool IsEmpty() const override;
  // One node for an object the tree does not show yet; EInvalidOperation
  // without a list.
  void ItemAdded(const TItem& pItem) override;
  // The tree is rebuilt on the main thread.
  void ItemFinished(const TItem& pItem) override;

  // --- a list followed by index: any thread; the rows follow on the main
  // thread in the order told ---
  void RangeAdded(int pFirst, int pCount) override;
  void RangeRemoved(std::span<const int> pFormerIndexes) override;
  // The removed hits' objects give the rows that never made theirs their
  // last events (the summary subtracts their sizes).
  [[nodiscard]] bool WantsRemovedItems() const override { return true; }
  void RangeRemovedItems(std::span<const int> pFormerIndexes,
                         std::span<const std::shared_ptr<IHierarchicalObject>> pItems) override;
  void RangeReset() override;
  // The list is followed by index (its rows are keyed).
  [[nodiscard]] bool FollowsListByIndex() const noexcept { return fFollowsByIndex.load(); }

 protected:
  void DoUpdateElement(const std::shared_ptr<T>& pObject, TElementOperation pOperation) override;
  void DoUpdateElements(std::span<const std::shared_ptr<T>> pObjects, TElementOperation pOperation) override;
  // Called for every node this class makes; empty here.
  virtual void InitResultNode(PVirtualNode pNode);
  // After the list was cleared: every row goes in one step, and the list's
  // objects as it holds them now get their nodes.
  void PendingUpdatesTaken(std::map<TElementOperation, std::vector<TItem>>& pPending) override;
  [[nodiscard]] std::size_t CarriedRows() const override { return fRangeRowsLeft ? 1 : 0; }
  // A keyed row's object, asked of the list by the row's index.
  void InitRowData(PVirtualNode pNode) override;
  // For a list followed by index: the rows' objects are asked of the list on
  // the sort's worker, not made on the main thread for the sort, and ordered
  // by the view model's sort keys.
  [[nodiscard]] typename TQelBaseListPresenter<T>::TRowKeyOrder DefaultRowKeyOrder() override;

 private:
  // A change of a list followed by index, as told.
  struct TRangeChange {
    enum class TKind { Added, Removed, Reset };
    TKind Kind = TKind::Added;
    // Added: the list holds items up to First + Count; Reset: Count items.
    int First = 0;
    int Count = 0;
    // Removed: the former indexes, highest first, and their objects (may be empty).
    std::vector<int> Indexes;
    std::vector<std::shared_ptr<IHierarchicalObject>> Items;
  };
  void QueueRangeChange(TRangeChange pChange);
  // Applies the changes told so far in order; rows are added until the
  // slice's end, the rest of the changes wait for the next run.
  void ApplyRangeChanges();
  // Adds rows for the list's indexes up to pEnd, until pDeadline when one is given; whether all came.
  bool AddKeyedRows(std::uint32_t pEnd, const std::chrono::steady_clock::time_point* pDeadline);
  void RemoveKeyedRows(const TRangeChange& pChange);
  // Rows are being added: their objects are made for a moment and need no
  // entry in the map (unless the list holds them anyway).
  bool fAddingRows = false;
  // While rows of removed items get their objects: the items by former index, ascending.
  const std::vector<std::pair<std::uint32_t, std::shared_ptr<IHierarchicalObject>>>* fRemovedItems = nullptr;

  void AddResultNode(const TItem& pItem);
  // Puts the list in place of the old one (new queue, subscriptions moved);
  // false when it is the same list.
  bool DetachResultList(TPresenterResultList pList);

  TAtomicInterface<ISimpleList<std::shared_ptr<IHierarchicalObject>>> fResultList;
  // The batch taken holds no change, and none waits beside it.
  [[nodiscard]] bool NothingToApply(const std::map<TElementOperation, std::vector<TItem>>& pPending);
  // The list that reported its clear since the last batch was taken.
  TAtomicInterface<ISimpleList<std::shared_ptr<IHierarchicalObject>>> fClearedList;
  TUpdatable fUpdatable;
  // The list is one that reports by index.
  std::atomic<bool> fFollowsByIndex{false};
  std::mutex fRangeLock;
  std::deque<TRangeChange> fRangeChanges;
  // Main thread: rows exist for the list's indexes below this; a slice left
  // changes for the next run.
  std::uint32_t fKeyedRows = 0;
  bool fRangeRowsLeft = false;
  // A rebuild took the list as it is: the batch run after it restarts the
  // pacing, so that the changes after the rebuild do not wait out a cycle
  // that run starts with nothing to apply.
  bool fRebuilt = false;
  const std::shared_ptr<TListCommandTarget<T>> fCommandTarget = New<TListCommandTarget<T>>(*this);
};

extern template class TQelResultListPresenter<IHierarchicalObject>;

}  // namespace qel
