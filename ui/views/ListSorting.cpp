/*
 * Decides when and how a list is sorted and carries that out without blocking the main thread for
 * longer than needed. When the tree starts a sort, TListSortWork gathers the state and
 * DecideSortStart answers whether to let it run, to put it off through TDelayedResort, or first to
 * compute column values on a worker. Put-off sorts and finished preparations come back as a new
 * tree sort, which passes through the same decision again. TListBackgroundSort is a separate route
 * that computes the order on a worker and applies it on the main thread. Both classes hold
 * generation counters that make overtaken work do nothing.
 */
#include "ui/views/ListSorting.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/text/Placeholders.h"
#include "core/text/TextCompare.h"
#include "core/threading/DelayedProcedure.h"
#include "core/threading/ThreadUtils.h"
#include "core/threading/WorkerPool.h"
#include "model/search/SearchResultSortOrder.h"
#include "ui/kit/WaitCursor.h"

namespace qel {
namespace {

// The own columns whose values come through the metadata cache.
const TViewTypes& ListSortingPreparedViewTypes() {
  using enum TViewType;
  static const TViewTypes viewTypes{
      vt_Owner, vt_Permissions, vt_Version, vt_Hardlinks, vt_ADS, vt_MD5, vt_UserFullName, vt_OfficeAuthor,
      vt_OfficeLastSaveDate, vt_SHA256, vt_InheritPermissions, vt_OwnPermissions, vt_LinkTarget, vt_Description,
      vt_VersionCount, vt_ImageIndex};
  return viewTypes;
}

// Both limits are inclusive and count top-level rows; ResortDelay turns them into waiting times.
constexpr std::uint32_t kListSortSmallList = 50'000;
constexpr std::uint32_t kListSortLargeList = 200'000;
// How often a paused preparation looks whether it may go on, and so about the longest it takes to
// notice a resume or a cancel.
constexpr int kListSortPauseStepMs = 100;

}  // namespace

// --- columns -----------------------------------------------------------------

TSortDirection GetSortDirection(const TShellColumnId& pColumn) { return TSortOptions::DefaultSortDirection(pColumn); }

// Turns the direction into a factor for comparison results. Whatever is not descending counts as
// ascending.
std::int8_t SortDirectionFactor(const TSortDirection pDirection) noexcept {
  return pDirection == TSortDirection::sdDescending ? -1 : 1;
}

// Columns that are not view types need preparation without exception; view types need it if they
// are in the set above. TListBackgroundSort::CanSort refuses the columns this returns true for.
bool SortColumnNeedsPreparation(const TShellColumnId& pColumn) {
  if (!TMetaDataHelper::IsViewType(pColumn)) return true;
  return TMetaDataHelper::IsViewTypeIn(pColumn, ListSortingPreparedViewTypes());
}

// --- header clicks -----------------------------------------------------------

std::optional<THeaderClickSort> HeaderClickSort(const THeaderHitInfo& pHitInfo, const int pSortColumn,
                                                const TSortDirection pSortDirection,
                                                const TShellColumnId& pClickedColumnId) {
  if (pHitInfo.Button != TVTMouseButton::mbLeft) return std::nullopt;
  if (pHitInfo.HitPosition.Contains(THeaderHitPosition::hhiOnCheckbox)) return std::nullopt;
  // A negative column means that the click hit none, so there is nothing to sort by.
  if (pHitInfo.Column < 0) return std::nullopt;
  THeaderClickSort sort;
  sort.Column = pHitInfo.Column;
  // Another column starts in its own default direction, while a click on the current one reverses
  // it: a list sorted descending by column 2 becomes ascending on a second click on column 2.
  if (pHitInfo.Column != pSortColumn)
    sort.Direction = GetSortDirection(pClickedColumnId);
  else
    sort.Direction = pSortDirection == TSortDirection::sdDescending ? TSortDirection::sdAscending
                                                                     : TSortDirection::sdDescending;
  return sort;
}

bool ApplyHeaderClick(IVirtualTree& pTree, const THeaderHitInfo& pHitInfo, const TShellColumnId& pClickedColumnId,
                      const bool pAutoSort) {
  IColumnSetHeader& header = pTree.Header();
  // The header has to be read before SetSort below overwrites it, as the current column and
  // direction decide whether the click reverses the order.
  const auto sort = HeaderClickSort(pHitInfo, header.SortColumn(), header.SortDirection(), pClickedColumnId);
  if (!sort) return false;
  header.SetSort(sort->Column, sort->Direction);
  // With pAutoSort the change of the header is left to bring about the sort; calling SortTree as
  // well would ask for it a second time.
  if (!pAutoSort) pTree.SortTree();
  return true;
}

// --- the delayed re-sort -----------------------------------------------------

int ResortDelay(const std::uint32_t pTopLevelCount) noexcept {
  // Longer lists wait longer, so that several requests in a row fall into one sort: 50,000 rows
  // give 500 ms, 50,001 give 1000 ms and 200,001 give 2000 ms.
  if (pTopLevelCount <= kListSortSmallList) return 500;
  if (pTopLevelCount <= kListSortLargeList) return 1000;
  return 2000;
}

TResortScheduler TResortScheduler::Default(std::shared_ptr<ICancellationIndicator> pOwner) {
  TResortScheduler scheduler;
  scheduler.Make = [owner = std::move(pOwner)](std::function<void()> pProcedure, const int pDelayMs) {
    std::shared_ptr<IWorkItem> item = New<TDelayedProcedure>(std::move(pProcedure), pDelayMs, false, owner);
    return item;
  };
  scheduler.Queue = [](const std::shared_ptr<IWorkItem>& pItem) {
    TWorkerPool::GlobalInstance()->AddWorkItem(pItem, TPriority::Normal);
  };
  return scheduler;
}

// The state lives apart from the object, so that a procedure that comes due
// after the object is gone finds nothing to do. The lock guards the pending
// item and the flags; it is never held while the list sorts or while
// anything is awaited.
struct TDelayedResort::TState : std::enable_shared_from_this<TState> {
  // Each hook may be empty: a missing count reads as 0 rows, a missing IsEditing as not editing,
  // and a missing Sort does nothing.
  TResortHooks Hooks;
  TResortScheduler Scheduler;
  mutable std::mutex Lock;
  // Set from queueing until the sort has ended, and so longer than Waiting. An item without
  // Waiting therefore means that the sort is running.
  std::shared_ptr<IWorkItem> Item;
  // Which queued procedure is the current one; stale ones do nothing.
  std::uint64_t Generation = 0;
  bool Waiting = false;

  void Queue() {
    // The hook is called before the lock is taken, since it leads into the tree and could come
    // back to this object.
    const int delay = ResortDelay(Hooks.TopLevelCount ? Hooks.TopLevelCount() : 0);
    const std::lock_guard lock(Lock);
    // Requests made while one is waiting or sorting are folded into it; the delay is not started
    // again.
    if (Item) return;
    const std::uint64_t generation = ++Generation;
    std::shared_ptr<IWorkItem> item =
        Scheduler.Make([weak = weak_from_this(), generation] {
          if (const auto state = weak.lock()) state->Run(generation);
        },
                       delay);
    Item = item;
    Waiting = true;
    // Still under the lock, so a scheduler must not run the procedure from within this call: Run
    // takes the same lock, which is not recursive.
    Scheduler.Queue(item);
  }

  // The queued procedure, on the main thread.
  void Run(const std::uint64_t pGeneration) {
    {
      const std::lock_guard lock(Lock);
      // Cancelled or replaced in the meantime: the procedure was already on its way and could no
      // longer be taken back.
      if (!Item || Generation != pGeneration) return;
    }
    if (Hooks.IsEditing && Hooks.IsEditing()) {
      // Sorting now would move the row under the editor. Try again after a
      // fresh delay instead of leaving the list unable to sort.
      {
        const std::lock_guard lock(Lock);
        // Asked again because the lock was free while the editor was checked, and a cancel may
        // have come in between.
        if (Generation != pGeneration) return;
        // Queue returns at once while an item is set, so the old one has to go first.
        Item.reset();
      }
      Queue();
      return;
    }
    const auto cursor = TQelWaitCursor::CreateAndApply();
    {
      const std::lock_guard lock(Lock);
      // Has to happen before Sort is called. The sort runs through TListSortWork::StartOperation,
      // and DecideSortStart lets it pass only if the re-sort is queued but no longer waiting;
      // otherwise it would be put off again.
      Waiting = false;
    }
    // Whatever the sort does, the list returns to idle afterwards.
    struct TResortRelease {
      TState& State;
      std::uint64_t Generation;
      ~TResortRelease() {
        // Declared before the lock so that it is destroyed after it: if this was the last
        // reference to the item, its destructor runs with the lock already free.
        std::shared_ptr<IWorkItem> released;
        const std::lock_guard lock(State.Lock);
        // If the sort itself led to a cancel and a new request, the item belongs to a later
        // generation and must stay.
        if (State.Generation == Generation) std::swap(released, State.Item);
      }
    } release{*this, pGeneration};
    if (Hooks.Sort) Hooks.Sort();
  }

  // Takes the item out under the lock but terminates it outside. Raising the generation also stops
  // a procedure that has already left the scheduler. A sort that is running is not interrupted,
  // though the state reads idle from here on.
  void Cancel() {
    std::shared_ptr<IWorkItem> item;
    {
      const std::lock_guard lock(Lock);
      std::swap(item, Item);
      ++Generation;
      Waiting = false;
    }
    if (item) item->Terminate();
  }
};

TDelayedResort::TDelayedResort(TResortHooks pHooks, TResortScheduler pScheduler) : fState(std::make_shared<TState>()) {
  if (!pScheduler.Make || !pScheduler.Queue) throw EArgumentNilException("pScheduler");
  fState->Hooks = std::move(pHooks);
  fState->Scheduler = std::move(pScheduler);
}

// The hooks keep a reference to the tree, so the tree has to outlive this object. The destructor
// cancels what is pending.
TDelayedResort::TDelayedResort(IVirtualTree& pTree, std::shared_ptr<ICancellationIndicator> pOwner,
                               std::function<void()> pAfterSort)
    : TDelayedResort(
          TResortHooks{[&pTree] { return pTree.RootNodeCount(); }, [&pTree] { return pTree.IsEditing(); },
                       [&pTree, after = std::move(pAfterSort)] {
                         pTree.SortTree();
                         if (after) after();
                       }},
          TResortScheduler::Default(std::move(pOwner))) {}

TDelayedResort::~TDelayedResort() { fState->Cancel(); }

void TDelayedResort::ReSort() { fState->Queue(); }

// The returned function may be kept longer than this object; it holds the state weakly and then
// does nothing. TListSortWork gives it to the preparation for that reason.
std::function<void()> TDelayedResort::ReSortLater() const {
  return [weak = std::weak_ptr<TState>(fState)] {
    if (const auto state = weak.lock()) state->Queue();
  };
}

void TDelayedResort::Cancel() { fState->Cancel(); }

bool TDelayedResort::IsWaiting() const {
  const std::lock_guard lock(fState->Lock);
  return fState->Waiting;
}

bool TDelayedResort::IsQueued() const {
  const std::lock_guard lock(fState->Lock);
  return fState->Item != nullptr;
}

// Both values are read under one lock. Calling IsQueued and IsWaiting one after the other could
// mix two moments.
TResortState TDelayedResort::State() const {
  const std::lock_guard lock(fState->Lock);
  if (!fState->Item) return TResortState::rsIdle;
  return fState->Waiting ? TResortState::rsWaiting : TResortState::rsSorting;
}

// --- the tree's sort start ---------------------------------------------------

TSortStartDecision DecideSortStart(const TSortStartInput& pInput) {
  // Works on the input alone and changes nothing, so the result is a list of steps for
  // StartOperation to take. A preparation and a re-sort may be asked for together: the values are
  // then computed while the delay runs.
  TSortStartDecision decision;
  if (pInput.HasPreparation) {
    TTaskStatus status = pInput.PreparationStatus;
    // The user moved on to another column. The unfinished work is stopped and treated as
    // cancelled, so the code below clears it and can start one for the new column in the same
    // pass.
    if (pInput.PreparationColumn != pInput.SortColumnId && !IsFinalStatus(status)) {
      decision.CancelPreparation = true;
      status = TTaskStatus::Canceled;
    }
    if (status == TTaskStatus::Completed) {
      // The values are ready: this sort runs as the tree started it.
      decision.ClearPreparation = true;
      // Returns before the delay rule, so the sort that the preparation asked for is not put off
      // once more.
      return decision;
    }
    if (status != TTaskStatus::Canceled) {
      // Still computing; it asks for a re-sort when done.
      decision.CancelTreeSort = true;
      return decision;
    }
    decision.ClearPreparation = true;
  }
  const bool hasSortColumn = pInput.SortColumn >= 0;
  // Also reached after a cancelled preparation was cleared, which then starts afresh if the column
  // still needs its values.
  const bool prepare = hasSortColumn && SortColumnNeedsPreparation(pInput.SortColumnId);
  if (prepare) {
    decision.StartPreparation = true;
    decision.CancelTreeSort = true;
  }
  // Three cases with a sort column: nothing queued means queue a re-sort and cancel this sort;
  // queued and waiting means just cancel, as the waiting one will do it; queued but not waiting
  // means that this is the re-sort itself, which may run. NoSortDelay skips the rule.
  if ((!pInput.ResortQueued || pInput.ResortWaiting) && !pInput.NoSortDelay && hasSortColumn) {
    if (!pInput.ResortWaiting) decision.QueueResort = true;
    decision.CancelTreeSort = true;
  }
  decision.ShowSortProgress = !decision.CancelTreeSort;
  return decision;
}

// Returns the dialog already shown; the caller has to close it, which EndOperation does. A marquee
// is used because the length of the sort is not known.
std::shared_ptr<IQelProgressControl> ShowSortProgress() {
  TProgressDialogStrings strings;
  strings.UpperLine = Translate("List is being sorted...");
  auto progress = CreateProgressControl(pdoModal | pdoMarquee | pdoNoAutoText, strings);
  progress->Show();
  return progress;
}

// --- background preparation --------------------------------------------------

TListSortPreparationWorkItem::TListSortPreparationWorkItem(TItemsSource pItems, const TShellColumnId& pSortType,
                                                           std::function<void()> pResort,
                                                           std::shared_ptr<IQelProgressControl> pProgress)
    : TBasicWorkItem(pProgress ? pProgress : CreateProgressControl(0)),
      fItems(std::move(pItems)),
      fSortType(pSortType),
      fResort(std::move(pResort)),
      fProgress(std::dynamic_pointer_cast<IQelProgressControl>(CancellationIndicator())) {
  SetFireOnWorkDoneSynchronized(false);
}

std::string TListSortPreparationWorkItem::ProgressCaption(const TShellColumnId& pColumn) {
  return FormatPlaceholders(Translate("Calculating data to sort by {0}"), TMetaDataHelper::GetDisplayName(pColumn));
}

// Reads the value of the sort column once for each item so that the later sort finds it ready. The
// progress control is also the cancellation indicator of this item, so cancelling in the dialog
// and terminating the item have the same effect. After a cancel no re-sort is asked for.
void TListSortPreparationWorkItem::DoWork() {
  if (!fItems) return;
  // The source is called here, when the work runs, and not when it is queued, so the list is as
  // fresh as possible and the source is used on the worker.
  const std::vector<std::shared_ptr<IMetaDataFormatter>> items = fItems();
  fProgress->SetMax(static_cast<std::int32_t>(items.size()));
  fProgress->SetCaption(ProgressCaption(fSortType));
  fProgress->Show();
  // Blocks while the item is paused, then tells whether to give up. It is asked between items, so
  // a pause or cancel takes effect after the value being computed. Shutdown ends a pause as well,
  // or the worker would keep the application waiting.
  const auto stopped = [this] {
    while (GetStatus() == TTaskStatus::Paused && !ApplicationTerminating())
      std::this_thread::sleep_for(std::chrono::milliseconds(kListSortPauseStepMs));
    return GetStatus() == TTaskStatus::Canceled || ApplicationTerminating();
  };
  for (const auto& item : items) {
    if (stopped()) {
      fProgress->Close();
      return;
    }
    // The item computes and keeps the value; the text itself is not needed.
    if (const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(item))
      static_cast<void>(object->GetFormattedString(fSortType));
    // Outside the condition above, so items that are no hierarchical objects count too and the
    // position reaches the maximum.
    fProgress->StepIt(1);
  }
  // The tree belongs to the main thread: the re-sort is asked for there.
  if (fResort) QueueToMainThread(fResort);
  fProgress->Close();
}

// The returned item lets the caller ask for its status and terminate it. As no progress control is
// passed, the item makes its own.
std::shared_ptr<TListSortPreparationWorkItem> QueueSortPreparation(TListSortPreparationWorkItem::TItemsSource pItems,
                                                                   const TShellColumnId& pSortType,
                                                                   std::function<void()> pResort) {
  auto item = New<TListSortPreparationWorkItem>(std::move(pItems), pSortType, std::move(pResort));
  TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  return item;
}

// --- the sort work of a list ---------------------------------------------------

namespace {

// Like the hooks of TDelayedResort, but with a sort of the caller's own in place of SortTree if
// one is given. The tree is held by reference.
TResortHooks ListSortWorkHooks(IVirtualTree& pTree, std::function<void()> pSort, std::function<void()> pAfterSort) {
  return TResortHooks{[&pTree] { return pTree.RootNodeCount(); }, [&pTree] { return pTree.IsEditing(); },
                      [&pTree, sort = std::move(pSort), after = std::move(pAfterSort)] {
                        if (sort)
                          sort();
                        else
                          pTree.SortTree();
                        if (after) after();
                      }};
}

}  // namespace

// The hooks are built from fParts and not from pParts, which has been moved from by then. This
// needs fParts to be declared before fResort. A scheduler without Make is replaced by the default
// one.
TListSortWork::TListSortWork(IVirtualTree& pTree, std::shared_ptr<ICancellationIndicator> pOwner, TParts pParts)
    : fTree(pTree),
      fParts(std::move(pParts)),
      fResort(ListSortWorkHooks(pTree, fParts.Sort, fParts.AfterSort),
              fParts.Scheduler.Make ? fParts.Scheduler : TResortScheduler::Default(std::move(pOwner))) {
  if (!fParts.ColumnIdOf) throw EArgumentNilException("ColumnIdOf");
}

TListSortWork::~TListSortWork() { CancelSortWork(); }

// Called when the tree begins an operation. It collects the state, lets DecideSortStart choose and
// then carries out the steps, of which cancelling the tree's own operation is one.
void TListSortWork::StartOperation(const TVTOperationKind pKind) {
  if (pKind != TVTOperationKind::okSortTree) return;
  TSortStartInput input;
  input.SortColumn = fTree.Header().SortColumn();
  // The column id is asked for only if there is a sort column, so ColumnIdOf does not get a
  // negative index.
  if (input.SortColumn >= 0) input.SortColumnId = fParts.ColumnIdOf(input.SortColumn);
  if (fPreparation) {
    input.HasPreparation = true;
    input.PreparationColumn = fPreparation->SortType();
    input.PreparationStatus = fPreparation->GetStatus();
  }
  input.ResortQueued = fResort.IsQueued();
  input.ResortWaiting = fResort.IsWaiting();
  input.NoSortDelay = fNoSortDelay;

  const TSortStartDecision decision = DecideSortStart(input);
  // Terminated while the pointer is still held: the next steps drop it or replace it with a new
  // preparation.
  if (decision.CancelPreparation && fPreparation) fPreparation->Terminate();
  if (decision.ClearPreparation) fPreparation.reset();
  if (decision.StartPreparation) {
    const TPreparationStarter& start = fParts.StartPreparation;
    // The preparation gets ReSortLater and not ReSort, since it may finish after this object is
    // gone.
    fPreparation = start ? start(fParts.Items, input.SortColumnId, fResort.ReSortLater())
                         : QueueSortPreparation(fParts.Items, input.SortColumnId, fResort.ReSortLater());
  }
  if (decision.QueueResort) fResort.ReSort();
  if (decision.CancelTreeSort) fTree.CancelOperation();
  if (decision.ShowSortProgress) fSortProgress = ShowSortProgress();
}

void TListSortWork::EndOperation(const TVTOperationKind pKind) {
  if (pKind != TVTOperationKind::okSortTree) return;
  // Emptied before closing, so a nested call finds no dialog and cannot close it twice. A sort
  // that was cancelled showed none.
  if (const auto progress = std::exchange(fSortProgress, nullptr)) progress->Close();
}

void TListSortWork::CancelSortWork() {
  fResort.Cancel();
  // Terminate only asks the work to stop; the worker notices it before its next item.
  if (const auto preparation = std::exchange(fPreparation, nullptr)) preparation->Terminate();
}

// --- sorting off the main thread --------------------------------------------

// Lives apart from the object, so that a result that comes back after the
// object is gone finds nothing to do. Main thread only, except the runner
// and Generation, which the work reads to see whether it is still wanted
// (shared with the work, so that the work never holds the state).
struct TListBackgroundSort::TState : std::enable_shared_from_this<TState> {
  // Not owned. The tree has to outlive the sort object, whose destructor makes results still under
  // way stale.
  IVirtualTree* Tree = nullptr;
  TRunner Runner;
  // Which sort is the current one; older results are dropped.
  const std::shared_ptr<std::atomic<std::uint64_t>> Generation =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  // True from Start until the order is applied or the sort is cancelled; it stays true over a
  // restart in Finish.
  bool Running = false;
  // Set: the rows are this list's hits, and Apply puts their order in.
  std::shared_ptr<const TSearchResultList> List;
  // Returns false if the order no longer fits the list, which makes FinishListSort start over.
  TApplyListOrder ApplyListOrder;

  // Whether the work of the sort pGeneration is no longer wanted; any thread.
  [[nodiscard]] std::function<bool()> Dropped(const std::uint64_t pGeneration) const {
    return [generation = Generation, pGeneration] {
      // Relaxed order is enough: the counter says just whether to go on. The results reach the
      // main thread through its queue, not through this value.
      return generation->load(std::memory_order_relaxed) != pGeneration;
    };
  }

  void Start(const TShellColumnId& pColumn, const TSortDirection pDirection, const bool pFilterActive,
             TSorted pSorted) {
    if (Tree == nullptr) return;
    // Raising the counter makes a sort still under way stale, so its result and its callback are
    // dropped.
    const std::uint64_t generation = ++*Generation;
    Running = true;
    if (List) {
      StartListSort(generation, pColumn, pDirection, pFilterActive, std::move(pSorted));
      return;
    }
    // The rows and their items as they are now; the items are read on the
    // worker, which only reads them (as the sort preparation does).
    std::vector<PVirtualNode> nodes;
    std::vector<std::shared_ptr<IMetaDataFormatter>> items;
    nodes.reserve(Tree->RootNodeCount());
    items.reserve(Tree->RootNodeCount());
    for (PVirtualNode node = Tree->GetFirst(); node != nullptr; node = Tree->GetNext(node)) {
      nodes.push_back(node);
      items.push_back(node->Data);
    }
    // Taken together with the rows; Finish compares it to see whether the saved node pointers and
    // their positions still hold.
    const std::uint64_t stamp = Tree->RowOrderStamp();
    const bool descending = pDirection == TSortDirection::sdDescending;
    // The node pointers travel along without being followed on the worker. They are used in Finish
    // alone, after the stamp was compared.
    auto work = [weak = weak_from_this(), dropped = Dropped(generation), generation, stamp, descending,
                 pFilterActive, column = pColumn, direction = pDirection, items = std::move(items),
                 nodes = std::move(nodes), sorted = std::move(pSorted)]() mutable {
      std::vector<std::size_t> order;
      if (const auto keys =
              TViewModelSortKeys::Make(column, SortDirectionFactor(direction), pFilterActive, items))
        order = keys->StableOrder(descending, dropped);
      // The worker drops its references to the items, not the main thread.
      items = {};
      // An order that was broken off because the sort was dropped ends here and is not sent to the
      // main thread.
      if (dropped()) return;
      QueueToMainThread([weak, generation, stamp, column, direction, pFilterActive, order = std::move(order),
                         nodes = std::move(nodes), sorted = std::move(sorted)]() mutable {
        if (const auto state = weak.lock())
          state->Finish(generation, stamp, column, direction, pFilterActive, order, nodes, std::move(sorted));
      });
    };
    Runner(std::move(work));
  }

  // The work shares ownership of the list, so FollowList may switch to another one meanwhile. No
  // rows are saved; the order holds indices into the list.
  void StartListSort(const std::uint64_t pGeneration, const TShellColumnId& pColumn, const TSortDirection pDirection,
                     const bool pFilterActive, TSorted pSorted) {
    auto work = [weak = weak_from_this(), dropped = Dropped(pGeneration), generation = pGeneration, list = List,
                 column = pColumn, direction = pDirection, pFilterActive, sorted = std::move(pSorted)]() mutable {
      std::vector<std::uint32_t> order = SortResultListOrder(*list, column, direction, pFilterActive, dropped);
      if (dropped()) return;
      QueueToMainThread([weak, generation, column, direction, pFilterActive, order = std::move(order),
                         sorted = std::move(sorted)]() mutable {
        if (const auto state = weak.lock())
          state->FinishListSort(generation, column, direction, pFilterActive, order, std::move(sorted));
      });
    };
    Runner(std::move(work));
  }

  void FinishListSort(const std::uint64_t pGeneration, const TShellColumnId& pColumn, const TSortDirection pDirection,
                      const bool pFilterActive, const std::vector<std::uint32_t>& pOrder, TSorted pSorted) {
    if (Tree == nullptr || !List || pGeneration != *Generation) return;
    if (!ApplyListOrder(pOrder)) {
      // Begins again with the list as it is now and passes the callback on, so it is called once,
      // when an order is finally accepted.
      Start(pColumn, pDirection, pFilterActive, std::move(pSorted));
      return;
    }
    Running = false;
    // Hits that arrived after the order was made are not in it: 120 hits against an order of 100
    // gives true, which tells the callback that another sort may be due.
    const bool added = static_cast<std::size_t>(List->GetCount()) > pOrder.size();
    if (pSorted) pSorted(added);
  }

  void Finish(const std::uint64_t pGeneration, const std::uint64_t pStamp, const TShellColumnId& pColumn,
              const TSortDirection pDirection, const bool pFilterActive, const std::vector<std::size_t>& pOrder,
              const std::vector<PVirtualNode>& pNodes, TSorted pSorted) {
    if (Tree == nullptr || pGeneration != *Generation) return;
    // Rows went or moved since the start, or the tree is inside an update:
    // the order no longer fits the rows; sort them as they are now.
    if (Tree->RowOrderStamp() != pStamp || Tree->UpdateCount() > 0 || pOrder.size() != pNodes.size()) {
      // The new start takes a fresh generation, stamp and copy of the rows. The callback goes
      // along and has not been called yet.
      Start(pColumn, pDirection, pFilterActive, std::move(pSorted));
      return;
    }
    // Cleared before the callback, which may start the next sort and then must not have its flag
    // reset.
    Running = false;
    std::vector<PVirtualNode> rows;
    const std::uint32_t count = Tree->RootNodeCount();
    rows.reserve(count);
    // An order of 2, 0, 1 over the saved rows a, b, c puts them as c, a, b.
    for (const std::size_t index : pOrder) rows.push_back(pNodes[index]);
    const bool added = count > pNodes.size();
    // Rows appended since the start follow the sorted ones in their present order. With 5 rows
    // saved and 7 now, rows 5 and 6 are added here and the callback gets true.
    for (auto row = static_cast<std::uint32_t>(pNodes.size()); row < count; ++row) rows.push_back(Tree->NodeAt(row));
    Tree->ApplyRowOrder(std::move(rows));
    if (pSorted) pSorted(added);
  }
};

TListBackgroundSort::TListBackgroundSort(IVirtualTree& pTree, TRunner pRunner) : fState(std::make_shared<TState>()) {
  fState->Tree = &pTree;
  SetRunner(std::move(pRunner));
}

TListBackgroundSort::~TListBackgroundSort() { Cancel(); }

// Start does not check this itself, so callers ask here first. The column must have its values at
// hand without preparation and a rule that gives it sort keys.
bool TListBackgroundSort::CanSort(const TShellColumnId& pColumn, const bool pFilterActive) {
  return !SortColumnNeedsPreparation(pColumn) && TViewModelSortKeys::HasRule(pColumn, pFilterActive);
}

// A new start replaces the running one. The callback of a sort that is overtaken or cancelled is
// not called.
void TListBackgroundSort::Start(const TShellColumnId& pColumn, const TSortDirection pDirection,
                                const bool pFilterActive, TSorted pSorted) {
  fState->Start(pColumn, pDirection, pFilterActive, std::move(pSorted));
}

void TListBackgroundSort::FollowList(std::shared_ptr<const TSearchResultList> pList, TApplyListOrder pApply) {
  if (pList && !pApply) throw EArgumentNilException("pApply");
  // Before the list is exchanged, so that an order worked out for the old list or the old rows
  // cannot be applied to the new one. A null list goes back to sorting the rows of the tree.
  Cancel();
  fState->List = std::move(pList);
  fState->ApplyListOrder = fState->List ? std::move(pApply) : TApplyListOrder{};
}

// Does not wait for the worker, which sees the new counter value and gives up by itself.
void TListBackgroundSort::Cancel() {
  ++*fState->Generation;
  fState->Running = false;
}

bool TListBackgroundSort::IsRunning() const { return fState->Running; }

// An empty runner selects the worker pool, so the constructor can pass its argument on unchecked.
void TListBackgroundSort::SetRunner(TRunner pRunner) {
  if (pRunner) {
    fState->Runner = std::move(pRunner);
    return;
  }
  fState->Runner = [](std::function<void()> pWork) {
    std::shared_ptr<IWorkItem> item = New<TDelayedProcedure>(std::move(pWork), 0, true, nullptr);
    TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  };
}

// --- comparing nodes ---------------------------------------------------------

TListNodeComparer::TListNodeComparer(IViewModelProviderBase* pViewModel, std::shared_ptr<IHierarchicalObject> pCurrent,
                                     const TShellColumnId& pColumnId, const TSortDirection pDirection,
                                     TCellText pCellText)
    : fViewModel(pViewModel), fCurrent(std::move(pCurrent)), fCellText(std::move(pCellText)) {
  // Column and direction are set once here, as CompareItems is given just the items. The view
  // model is not owned and may be null, in which case the cell texts decide.
  if (fViewModel) fViewModel->SetSortColumn(pColumnId, SortDirectionFactor(pDirection));
}

// The view model needs the data of both nodes; if either is missing, the texts of the column are
// compared instead. Without a text source, or with a negative column, the nodes count as equal.
int TListNodeComparer::Compare(const PVirtualNode pNode1, const PVirtualNode pNode2, const int pColumn) const {
  if (pColumn < 0) return 0;
  if (fViewModel && pNode1->Data && pNode2->Data) return fViewModel->CompareItems(pNode1->Data, pNode2->Data, fCurrent);
  if (!fCellText) return 0;
  return CompareTextLogical(fCellText(pNode1, pColumn), fCellText(pNode2, pColumn));
}

}  // namespace qel
