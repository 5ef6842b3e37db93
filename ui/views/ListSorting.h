#pragma once
// How a result list sorts. The list never sorts at the moment the tree asks
// to: every sort is replaced by one delayed re-sort whose delay grows with the
// list, a sort by a column whose values are slow to compute (owner, hashes,
// shell properties) first computes the values on the worker pool with a
// progress display, and a sort by a cheap column shows "List is being
// sorted...". The pieces here are used by the list presenter; each works on
// its own over IVirtualTree and a view model.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/threading/ThreadingTypes.h"
#include "core/threading/WorkItem.h"
#include "model/ProgressControl.h"
#include "model/ResultObjects.h"
#include "model/SortOptions.h"
#include "model/results/ViewModelProvider.h"
#include "model/results/ViewModelProviderSortKeys.h"
#include "model/search/SearchResultList.h"
#include "ui/views/VirtualTree.h"

namespace qel {

// --- columns -----------------------------------------------------------------

// The direction a column sorts in when it becomes the sort column: sizes,
// counts, ratios and costs largest first, everything else ascending.
[[nodiscard]] TSortDirection GetSortDirection(const TShellColumnId& pColumn);
// The view model's direction factor: +1 ascending, -1 descending.
[[nodiscard]] std::int8_t SortDirectionFactor(TSortDirection pDirection) noexcept;
// Whether sorting by the column first computes every item's value in the
// background: shell property columns, and the program's own columns whose
// values come through the metadata cache.
[[nodiscard]] bool SortColumnNeedsPreparation(const TShellColumnId& pColumn);

// --- header clicks -----------------------------------------------------------

struct THeaderClickSort {
  int Column = -1;
  TSortDirection Direction = TSortDirection::sdAscending;

  friend bool operator==(const THeaderClickSort&, const THeaderClickSort&) = default;
};

// The sort a header click asks for: only a left click that is not on the
// header's check box sorts. A new sort column takes its default direction
// (pClickedColumnId decides it); a click on the sort column toggles it.
[[nodiscard]] std::optional<THeaderClickSort> HeaderClickSort(const THeaderHitInfo& pHitInfo, int pSortColumn,
                                                              TSortDirection pSortDirection,
                                                              const TShellColumnId& pClickedColumnId);
// Applies a header click to the tree: the header's sort column and direction
// change, and without automatic sorting (pAutoSort false) the tree sorts.
// False when the click does not sort; the caller then stores nothing.
bool ApplyHeaderClick(IVirtualTree& pTree, const THeaderHitInfo& pHitInfo, const TShellColumnId& pClickedColumnId,
                      bool pAutoSort);

// --- the delayed re-sort -----------------------------------------------------

// Milliseconds a re-sort waits for quiet: 500 up to 50,000 top-level nodes,
// 1,000 up to 200,000, 2,000 above.
[[nodiscard]] int ResortDelay(std::uint32_t pTopLevelCount) noexcept;

QEL_ENUM(TResortState, rsIdle, rsWaiting, rsSorting);

// What a delayed re-sort needs of its list. All run on the main thread,
// except TopLevelCount, which ReSort reads on its caller's thread.
struct TResortHooks {
  std::function<std::uint32_t()> TopLevelCount;
  // While a node is being edited the sort waits.
  std::function<bool()> IsEditing;
  // Sorts the list (and brings anything that mirrors it in step).
  std::function<void()> Sort;
};

// How a re-sort is queued: Make builds the work item that runs the procedure
// on the main thread after the delay; Queue hands it to the pool. The default
// is a TDelayedProcedure on the global pool with the owner as its
// cancellation token.
struct TResortScheduler {
  std::function<std::shared_ptr<IWorkItem>(std::function<void()> pProcedure, int pDelayMs)> Make;
  std::function<void(const std::shared_ptr<IWorkItem>& pItem)> Queue;

  [[nodiscard]] static TResortScheduler Default(std::shared_ptr<ICancellationIndicator> pOwner);
};

// One pending re-sort at most: idle -> waiting (queued) -> sorting (its
// procedure runs) -> idle. Bursts of requests while one waits cost nothing;
// two threads asking at once queue one. A re-sort that comes due while a node
// is being edited queues itself again with a fresh delay, so the list sorts
// once the edit is over.
class TDelayedResort {
 public:
  TDelayedResort(TResortHooks pHooks, TResortScheduler pScheduler);
  // The hooks of a tree: its top-level count, its editor, SortTree and then
  // pAfterSort (may be empty).
  TDelayedResort(IVirtualTree& pTree, std::shared_ptr<ICancellationIndicator> pOwner,
                 std::function<void()> pAfterSort = {});
  // Cancels a pending re-sort.
  ~TDelayedResort();
  TDelayedResort(const TDelayedResort&) = delete;
  TDelayedResort& operator=(const TDelayedResort&) = delete;

  // Queues a re-sort unless one is pending. Any thread.
  void ReSort();
  // A call of ReSort that may outlive this object (it then does nothing).
  [[nodiscard]] std::function<void()> ReSortLater() const;
  // Cancels a pending re-sort and returns to idle. Any thread.
  void Cancel();

  // A re-sort is queued and has not run yet (the presenter's "wait for
  // re-sort").
  [[nodiscard]] bool IsWaiting() const;
  // A re-sort is pending or running.
  [[nodiscard]] bool IsQueued() const;
  [[nodiscard]] TResortState State() const;

 private:
  struct TState;
  std::shared_ptr<TState> fState;
};

// --- the tree's sort start ---------------------------------------------------

// What OnStartOperation(okSortTree) knows.
struct TSortStartInput {
  // The running or finished preparation, if any.
  bool HasPreparation = false;
  TShellColumnId PreparationColumn;
  TTaskStatus PreparationStatus = TTaskStatus::Created;
  // The header's sort column (-1: none) and its identity.
  int SortColumn = -1;
  TShellColumnId SortColumnId;
  bool ResortQueued = false;
  bool ResortWaiting = false;
  bool NoSortDelay = false;
};

// What the presenter does about it. Several flags may be set; they are
// applied in the order of the fields.
struct TSortStartDecision {
  // The preparation is for another column: cancel it.
  bool CancelPreparation = false;
  // Forget the preparation (cancelled or completed).
  bool ClearPreparation = false;
  // Compute the sort column's values before sorting.
  bool StartPreparation = false;
  // Replace this sort by the delayed re-sort (queue one unless one waits).
  bool QueueResort = false;
  // The tree does not sort now.
  bool CancelTreeSort = false;
  // The sort runs now: show "List is being sorted...".
  bool ShowSortProgress = false;

  friend bool operator==(const TSortStartDecision&, const TSortStartDecision&) = default;
};

// The tree's sort runs only when the re-sort itself starts it (or sorting is
// not delayed), and only once the sort column's values are ready. A finished
// preparation lets the sort run; a running one cancels it (the preparation
// asks for a re-sort when it ends). The progress display is shown only for a
// sort that actually runs.
[[nodiscard]] TSortStartDecision DecideSortStart(const TSortStartInput& pInput);

// The progress display of a running sort: modal, marquee, no automatic text,
// "List is being sorted...", shown.
[[nodiscard]] std::shared_ptr<IQelProgressControl> ShowSortProgress();

// --- background preparation --------------------------------------------------

// Computes the values of one column for every item of a list on a worker
// thread, with a progress display that is also its cancellation token ("Calculating
// data to sort by {0}"). It pauses (in 100-ms steps) while the pool pauses it;
// a cancel, or the application's end, stops it without a re-sort; otherwise
// it asks for a re-sort on the main thread when every value is there.
class TListSortPreparationWorkItem final : public TBasicWorkItem {
 public:
  using TItemsSource = std::function<std::vector<std::shared_ptr<IMetaDataFormatter>>()>;

  // pItems lists the list's items when the work starts (empty: the work does
  // nothing, not even the re-sort); pResort is queued to the main thread.
  // Without pProgress a display from the factory is made.
  TListSortPreparationWorkItem(TItemsSource pItems, const TShellColumnId& pSortType, std::function<void()> pResort,
                               std::shared_ptr<IQelProgressControl> pProgress = nullptr);

  void DoWork() override;

  [[nodiscard]] const TShellColumnId& SortType() const noexcept { return fSortType; }
  [[nodiscard]] const std::shared_ptr<IQelProgressControl>& Progress() const noexcept { return fProgress; }

  // The caption of the display for the column.
  [[nodiscard]] static std::string ProgressCaption(const TShellColumnId& pColumn);

 private:
  const TItemsSource fItems;
  const TShellColumnId fSortType;
  const std::function<void()> fResort;
  const std::shared_ptr<IQelProgressControl> fProgress;
};

// Queues a preparation on the global pool.
std::shared_ptr<TListSortPreparationWorkItem> QueueSortPreparation(
    TListSortPreparationWorkItem::TItemsSource pItems, const TShellColumnId& pSortType, std::function<void()> pResort);

// --- the sort work of a list ---------------------------------------------------

// The sort state of one list, for its presenter: the delayed re-sort, the
// background preparation and the progress display of a running sort, driven
// by the tree's OnStartOperation and OnEndOperation.
class TListSortWork {
 public:
  using TColumnIdOf = std::function<TShellColumnId(int pColumn)>;
  using TPreparationStarter = std::function<std::shared_ptr<TListSortPreparationWorkItem>(
      TListSortPreparationWorkItem::TItemsSource pItems, const TShellColumnId& pSortType,
      std::function<void()> pResort)>;

  struct TParts {
    // The identity of a tree column.
    TColumnIdOf ColumnIdOf;
    // The list's items, for a preparation.
    TListSortPreparationWorkItem::TItemsSource Items;
    // Runs after every delayed sort (may be empty).
    std::function<void()> AfterSort;
    // Sorts the list when the delayed re-sort comes due; empty: the tree's
    // SortTree.
    std::function<void()> Sort;
    // Empty: the default scheduler with pOwner.
    TResortScheduler Scheduler;
    // Empty: QueueSortPreparation.
    TPreparationStarter StartPreparation;
  };

  TListSortWork(IVirtualTree& pTree, std::shared_ptr<ICancellationIndicator> pOwner, TParts pParts);
  ~TListSortWork();
  TListSortWork(const TListSortWork&) = delete;
  TListSortWork& operator=(const TListSortWork&) = delete;

  // OnStartOperation and OnEndOperation of the tree.
  void StartOperation(TVTOperationKind pKind);
  void EndOperation(TVTOperationKind pKind);
  void ReSort() { fResort.ReSort(); }
  // Cancels the pending re-sort and the preparation.
  void CancelSortWork();
  // Sorts as the tree asks, without the delay.
  void SetNoSortDelay(bool pValue) noexcept { fNoSortDelay = pValue; }

  [[nodiscard]] const TDelayedResort& Resort() const noexcept { return fResort; }
  [[nodiscard]] const std::shared_ptr<TListSortPreparationWorkItem>& Preparation() const noexcept {
    return fPreparation;
  }
  [[nodiscard]] const std::shared_ptr<IQelProgressControl>& SortProgress() const noexcept { return fSortProgress; }

 private:
  IVirtualTree& fTree;
  const TParts fParts;
  TDelayedResort fResort;
  std::shared_ptr<TListSortPreparationWorkItem> fPreparation;
  std::shared_ptr<IQelProgressControl> fSortProgress;
  bool fNoSortDelay = false;
};

// --- sorting off the main thread --------------------------------------------

// The order of a list's rows by a column that has sort keys, made on a
// worker: the main thread only copies the references of the rows' items and
// puts the finished order in at once, so that it never waits for the keys or
// the comparisons. The order is that of the tree's sort through the view
// model (the same keys). A newer sort, or Cancel, drops an older one's
// result. Rows added meanwhile follow the sorted ones in their order; rows
// that went or moved meanwhile make the sort start again from the rows as
// they are then. The selection and the focused row stay with their rows.
//
// A view whose rows are a result list's hits, one row per list index, sorts
// through the list instead (FollowList): the keys are read from where the
// search keeps the hits, without an object per row, and the view puts the
// list's order in.
class TListBackgroundSort {
 public:
  // Runs the work on another thread; by default a work item of the global pool.
  using TRunner = std::function<void(std::function<void()> pWork)>;
  // Main thread, after the order is in: whether rows added meanwhile follow
  // unsorted.
  using TSorted = std::function<void(bool pRowsAddedMeanwhile)>;
  // Main thread: puts the order of the list's indexes in (pOrder[i] is the
  // list index of the hit that goes to place i; the list's hits as they
  // stood when the sort read them, later hits not in it). False when the
  // order no longer fits the rows (hits went meanwhile): the sort then starts
  // again.
  using TApplyListOrder = std::function<bool(const std::vector<std::uint32_t>& pOrder)>;

  // The tree must outlive this object or its Cancel.
  explicit TListBackgroundSort(IVirtualTree& pTree, TRunner pRunner = {});
  ~TListBackgroundSort();
  TListBackgroundSort(const TListBackgroundSort&) = delete;
  TListBackgroundSort& operator=(const TListBackgroundSort&) = delete;

  // Whether the column sorts here: it has sort keys and needs no preparation.
  [[nodiscard]] static bool CanSort(const TShellColumnId& pColumn, bool pFilterActive);
  // Starts a sort of the rows as they are now. Main thread.
  void Start(const TShellColumnId& pColumn, TSortDirection pDirection, bool pFilterActive, TSorted pSorted = {});
  // From now on sorts the list's hits and hands their order to pApply
  // instead of reordering the tree's rows; an empty list returns to the rows.
  void FollowList(std::shared_ptr<const TSearchResultList> pList, TApplyListOrder pApply);
  // Drops a running sort's result (and stops its work soon); the tree is not
  // touched afterwards.
  void Cancel();
  // A sort is under way (its order not yet in).
  [[nodiscard]] bool IsRunning() const;
  void SetRunner(TRunner pRunner);

 private:
  struct TState;
  std::shared_ptr<TState> fState;
};

// --- comparing nodes ---------------------------------------------------------

// The order of two nodes for one sort: the view model's CompareItems when
// there is a view model and both nodes hold items, else the two cell texts
// in natural order (digits as numbers). Made once per sort: the view model is
// told the sort column and direction here, not per comparison.
class TListNodeComparer {
 public:
  using TCellText = std::function<std::string(PVirtualNode pNode, int pColumn)>;

  TListNodeComparer(IViewModelProviderBase* pViewModel, std::shared_ptr<IHierarchicalObject> pCurrent,
                    const TShellColumnId& pColumnId, TSortDirection pDirection, TCellText pCellText);

  // 0 for a negative column.
  [[nodiscard]] int Compare(PVirtualNode pNode1, PVirtualNode pNode2, int pColumn) const;

 private:
  IViewModelProviderBase* const fViewModel;
  const std::shared_ptr<IHierarchicalObject> fCurrent;
  const TCellText fCellText;
};

}  // namespace qel
