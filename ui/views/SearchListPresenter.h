#pragma once
// The list presenter of search results: a result-list presenter that follows
// the searches (a search that ends re-sorts the list), gives every result a
// check box, keeps a running summary of all, checked and selected results
// with their sizes, marks the search terms in the cells, removes or locks
// results that match a condition, and runs file commands on the selected
// results, taking deleted ones out of the list afterwards.
//
// The summary counts exactly the nodes the list shows: a result counts once
// when its node is made and stops counting when the node goes; a node counts
// as checked while its check box is csCheckedNormal.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/threading/AtomicInterface.h"
#include "filters/ExpressionInterfaces.h"
#include "model/ProgressControl.h"
#include "model/ResultObservables.h"
#include "model/ShellCommand.h"
#include "model/results/HighlightingProvider.h"
#include "model/results/ResultSummary.h"
#include "model/search/SearchInterfaces.h"
#include "product/DiskSpaceOptionTypes.h"
#include "product/FileOperationSettings.h"
#include "ui/views/ResultListPresenter.h"
#include "ui/views/SearchPresenter.h"

namespace qel {

// Copy and cut refuse selections larger than this.
inline constexpr std::size_t kMaxCopyCutSelection = 10'000;

// What other presenters (status bar, exports, commands) ask of the list of
// search results.
class IQelBaseSearchListPresenter : public virtual IPresenter<IHierarchicalObject> {
 public:
  [[nodiscard]] virtual std::shared_ptr<ISearchResultSummary> GetResultSummary() const = 0;
  // Removes from the result list every item of the mark state that the
  // condition picks; file collections stay. pProgress may be empty.
  virtual void RemoveMatchingItems(const TResultCondition& pCondition, TMarkState pMarkState,
                                   const std::shared_ptr<IQelProgressControl>& pProgress) = 0;
  // Unchecks the shown items of the mark state that the expression matches
  // and disables (pLock) or enables their check boxes; how many check
  // states changed.
  virtual int LockAllMatching(const TExpressionPtr& pExpression, TMarkState pMarkState, bool pLock) = 0;
};

class TQelBaseSearchListPresenter : public TQelResultListPresenter<IHierarchicalObject>,
                                    public virtual IQelBaseSearchListPresenter {
 public:
  using TQelResultListPresenter<IHierarchicalObject>::TQelResultListPresenter;

  // Follows the search state.
  void AfterConstruction() override;
  // Stops following the search state, lets go of the tree's check and
  // drawing events, then the inherited steps.
  void Dispose() override;

  // --- the list ---
  // Inherited, then the highlighting mode from the options.
  void ApplyViewOptions() override;
  // Inherited, then the master check box, the check, drawing handlers and a
  // fresh summary.
  void SetView(IVirtualTree* pView) override;
  // A different list: a fresh summary, automatic checks from the options,
  // then the inherited steps. The same list changes nothing.
  void SetResultList(TPresenterResultList pList) override;
  // Empties the tree and the summary, then fills both afresh.
  void RebuildView() override;
  void AddToSelection(PVirtualNode pNode) override;
  void RemoveFromSelection(PVirtualNode pNode) override;
  // The summary loses the shown items (and their checks), then the nodes go.
  void ItemRemoved(const TItem& pItem) override;
  void NodesRemoved(const std::vector<PVirtualNode>& pNodes, const std::unordered_set<PVirtualNode>& pRemoving) override;
  // The tree empties in one step and the summary drops to 0.
  void AllRowsRemoved() override;
  // Only the pending updates: the list is not rebuilt when a result finishes.
  void ItemFinished(const TItem& pItem) override;
  // A fresh search view model with the header's sort column.
  [[nodiscard]] std::shared_ptr<IViewModelProvider<IHierarchicalObject>> GetSortingViewModel() override;

  // --- the search ---
  // Called on the thread that changed the state; empty here.
  virtual void SearchStarted();
  // Re-sorts on the main thread (queued there from elsewhere), with the
  // hour-glass; not without a result list, without a sort column, without a
  // user interface or while the application ends.
  virtual void SearchEnded();

  // --- commands ---
  // Runs the command on the selected results; false (nothing done) without
  // a selection, in read-only mode, and for a copy or cut of more than
  // kMaxCopyCutSelection results.
  bool InvokeCommandOnSelected(const TShellCommand& pCommand) override;
  // After a delete that was not cancelled: the selected results leave the
  // list except those the operation failed on, then the failures are
  // reported; other operations change nothing here. Any thread (hops to the
  // main thread).
  void CommandOnSelectedFinished(const TFileOperationOptions& pOptions, const THierarchicalObjects& pAffectedElements,
                                 const THierarchicalObjects& pOperationErrors, bool pCancelled) override;
  // The item's root has operations and they call the item no longer valid.
  [[nodiscard]] static bool IsInValidObject(const std::shared_ptr<IHierarchicalObject>& pItem);

  // --- IQelBaseSearchListPresenter ---
  [[nodiscard]] std::shared_ptr<ISearchResultSummary> GetResultSummary() const override {
    return fResultSummary.Load();
  }
  // Nothing without a result list or while the tree is inside an update.
  void RemoveMatchingItems(const TResultCondition& pCondition, TMarkState pMarkState,
                           const std::shared_ptr<IQelProgressControl>& pProgress) override;
  // 0 without a result list or while the tree is inside an update.
  int LockAllMatching(const TExpressionPtr& pExpression, TMarkState pMarkState, bool pLock) override;

  // --- check boxes of the items ---
  void SetChecked(const TItem& pItem, bool pValue);
  [[nodiscard]] bool Checked(const TItem& pItem) const;
  [[nodiscard]] virtual int GetCheckedCount() const;
  void Checkall();

  // --- search-term highlights ---
  // No effect when unchanged; otherwise stored and the list repainted.
  void SetHighlightingMode(THighlight pMode);
  [[nodiscard]] THighlight GetHighlightingMode() const noexcept { return fHighlightingMode.load(); }

  // The progress display of the list, made once.
  [[nodiscard]] virtual std::shared_ptr<IQelProgressControl> CreateListProgress();

 protected:
  // Check box and initial check state; a checked node counts in the summary.
  void InitResultNode(PVirtualNode pNode) override;
  // The tree asks before a check box changes; pAllowed false refuses. Empty.
  virtual void Checking(PVirtualNode pNode, TCheckState& pNewState, bool& pAllowed);
  // A check box changed: the summary follows, observers hear of it.
  virtual void CheckedChanged(PVirtualNode pNode);
  // +1 or -1 to the count of the mark state, and the item's size when it has one.
  virtual void UpdateSummary(const TItem& pItem, TMarkState pMarkState, bool pAdd);
  [[nodiscard]] virtual std::shared_ptr<ISearchResultSummary> CreateResultSummary();
  [[nodiscard]] virtual TCheckType GetCheckType() const;
  // Checked for a new node with automatic checks (unless Checking refuses),
  // else unchecked.
  [[nodiscard]] virtual TCheckState GetInitialCheckState(PVirtualNode pNode);
  [[nodiscard]] virtual std::shared_ptr<IViewModelProvider<IHierarchicalObject>> CreateViewModelProvider();
  // The sort that follows the end of a search: the list's delayed re-sort by
  // the header's sort column.
  virtual void ResortAfterSearch();
  // Draws the search-term highlights over a painted cell.
  virtual void DrawText(TVTPaintCell& pCell, const std::string& pText, const TRect& pTextRect);

 private:
  void InstallSearchTreeEvents();
  void RemoveSearchTreeEvents();
  [[nodiscard]] std::weak_ptr<TQelBaseSearchListPresenter> WeakSearchSelf();
  // The summary's counts brought back to 0.
  void ZeroSummary();

  TSearchStateFollower fOnSearchStateChangedHandler;
  TAtomicInterface<IQelProgressControl> fProgressControl;
  std::atomic<bool> fAutoCheck{false};
  TAtomicInterface<ISearchResultSummary> fResultSummary{New<TSearchResultSummary>(TGUID{})};
  std::shared_ptr<THighlightingProvider> fHighlightProvider;
  std::atomic<THighlight> fHighlightingMode{THighlight::hlDefault};
  // The state a node had when the tree last asked Checking, for the summary
  // to know what the change took away.
  PVirtualNode fCheckingNode = nullptr;
  TCheckState fCheckingOldState = TCheckState::csUncheckedNormal;
  IVirtualTree* fEventsTree = nullptr;
};

}  // namespace qel
