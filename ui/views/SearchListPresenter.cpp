/*
 * Presents the flat result list of a search in a virtual tree and keeps a running summary (count
 * and total size) of the shown, checked and selected items. Node creation, check changes,
 * selection changes and removals each feed that summary through UpdateSummary, so a path that
 * changes nodes has to go through the matching hook or the totals drift. Checks are set through
 * the tree, whose OnChecking and OnChecked events come back here as a pair. Search start and end
 * arrive through a state handler that holds the presenter weakly, and work that touches the view
 * after a search or file operation is moved to the main thread first.
 */
#include "ui/views/SearchListPresenter.h"

#include <string>
#include <unordered_set>
#include <utility>

#include <QtCore/QRect>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/ErrorDialog.h"
#include "core/text/Placeholders.h"
#include "core/threading/ThreadUtils.h"
#include "fileops/MetaRootOperations.h"
#include "model/RootOperations.h"
#include "model/search/SearchContainer.h"
#include "model/search/ViewModelSearch.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/kit/WaitCursor.h"
#include "ui/views/HighlightDrawing.h"
#include "ui/views/ListSelection.h"

namespace qel {
namespace {

// Yields null when the global options object is absent or of another type, so callers test the
// pointer and fall back to their own default.
TQELDiskSpaceGlobalOptions* SearchListOptions() noexcept {
  return dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
}

// Only a normal checked box counts as checked in the summary.
bool SearchListCountsAsChecked(TCheckState pState) noexcept { return pState == TCheckState::csCheckedNormal; }

// Closes the tree's update bracket also when a step raises.
class TSearchListTreeUpdate {
 public:
  explicit TSearchListTreeUpdate(IVirtualTree& pTree) : fTree(pTree) { fTree.BeginUpdate(); }
  ~TSearchListTreeUpdate() { fTree.EndUpdate(); }
  // A copy would call EndUpdate a second time for a single BeginUpdate, so copying is ruled out.
  TSearchListTreeUpdate(const TSearchListTreeUpdate&) = delete;
  TSearchListTreeUpdate& operator=(const TSearchListTreeUpdate&) = delete;

 private:
  IVirtualTree& fTree;
};

}  // namespace

// --- construction and disposal ---

void TQelBaseSearchListPresenter::AfterConstruction() {
  TQelResultListPresenter::AfterConstruction();
  // The presenter must already be owned by a shared_ptr here. Otherwise the weak pointer is empty
  // and both callbacks below return without doing anything.
  const auto weak = WeakSearchSelf();
  fOnSearchStateChangedHandler.Start(
      [weak] {
        const auto self = weak.lock();
        if (!self || self->IsCancellationRequested()) return;
        // The first results of a new search do not wait out the interval
        // left from the updates of the last one.
        self->RestartUpdatePacing();
        self->SearchStarted();
      },
      [weak] {
        if (const auto self = weak.lock(); self && !self->IsCancellationRequested()) self->SearchEnded();
      });
}

// The search handler and the tree events are detached before the base class tears down, because
// the tree's callbacks hold a plain this pointer and would otherwise still lead into a presenter
// being dismantled.
void TQelBaseSearchListPresenter::Dispose() {
  if (IsCancellationRequested()) return;
  fOnSearchStateChangedHandler.Stop();
  RemoveSearchTreeEvents();
  TQelResultListPresenter::Dispose();
  fHighlightProvider.reset();
}

std::weak_ptr<TQelBaseSearchListPresenter> TQelBaseSearchListPresenter::WeakSearchSelf() {
  // Locking first gives an empty result, not an exception, when no shared owner exists. The cast
  // is dynamic because the weak pointer kept by the base is not of this class.
  return std::dynamic_pointer_cast<TQelBaseSearchListPresenter>(weak_from_this().lock());
}

// --- the tree ---

void TQelBaseSearchListPresenter::ApplyViewOptions() {
  TQelResultListPresenter::ApplyViewOptions();
  if (const auto* options = SearchListOptions()) SetHighlightingMode(options->GetHighLightingMode());
}

// Moves the event handlers along with the view: those on a previous, different tree are cleared
// first so that it no longer calls this presenter. Setting the same tree again just overwrites its
// handlers.
void TQelBaseSearchListPresenter::SetView(IVirtualTree* pView) {
  if (fEventsTree != nullptr && fEventsTree != pView) RemoveSearchTreeEvents();
  TQelResultListPresenter::SetView(pView);
  if (GetView() != nullptr) {
    GetView()->SetShowMasterCheckbox(true);
    InstallSearchTreeEvents();
  }
  fResultSummary.Store(CreateResultSummary());
}

void TQelBaseSearchListPresenter::InstallSearchTreeEvents() {
  IVirtualTree* const view = GetView();
  auto& events = view->Events();
  events.OnChecking = [this](PVirtualNode pNode, TCheckState& pNewState, bool& pAllowed) {
    Checking(pNode, pNewState, pAllowed);
    // What the change takes away, for CheckedChanged.
    fCheckingNode = pNode;
    // The node still carries its old state while the change is being announced, which makes this
    // the moment to keep it. A null node is recorded as unchecked.
    fCheckingOldState = pNode != nullptr ? pNode->CheckState : TCheckState::csUncheckedNormal;
  };
  events.OnChecked = [this](PVirtualNode pNode) { CheckedChanged(pNode); };
  events.OnDrawText = [this](TVTPaintCell& pCell, const std::string& pText, const TRect& pTextRect) {
    DrawText(pCell, pText, pTextRect);
  };
  fEventsTree = view;
}

// Works on the remembered tree, not on GetView(), so the handlers come off the tree they were put
// on even if the current view has changed. A second call finds null and returns.
void TQelBaseSearchListPresenter::RemoveSearchTreeEvents() {
  if (fEventsTree == nullptr) return;
  auto& events = fEventsTree->Events();
  events.OnChecking = nullptr;
  events.OnChecked = nullptr;
  events.OnDrawText = nullptr;
  fEventsTree = nullptr;
}

void TQelBaseSearchListPresenter::SetResultList(TPresenterResultList pList) {
  // Setting the list already shown does nothing at all: the summary is kept and the auto-check
  // option is not read again.
  if (pList == GetResultList()) return;
  const auto* options = SearchListOptions();
  // The option is read once per list and kept for the nodes made later, so a change to it takes
  // effect with the next different list. Without an options object the boxes start unchecked.
  fAutoCheck.store(options != nullptr && options->GetAutoCheckResults());
  // The summary is replaced before the rebuild, so that it counts the nodes
  // of the new list.
  fResultSummary.Store(CreateResultSummary());
  TQelResultListPresenter::SetResultList(std::move(pList));
}

void TQelBaseSearchListPresenter::RebuildView() {
  // The old nodes go first (their deselection reaches the summary), then the
  // summary starts from 0 and counts the nodes made afresh.
  if (GetView() != nullptr) GetModelViewMapper()->Reset();
  ZeroSummary();
  TQelResultListPresenter::RebuildView();
}

// Resets by adding the negative of each current value, since the summary is changed through
// increments. With 5 items and 300 bytes shown it adds -5 and -300. The summary object itself
// stays the same, so whoever already holds it sees the zeros.
void TQelBaseSearchListPresenter::ZeroSummary() {
  const auto summary = GetResultSummary();
  if (!summary) return;
  for (const auto state : {TMarkState::ms_All, TMarkState::ms_Checked, TMarkState::ms_Selected}) {
    summary->IncreaseNumberOfItems(state, -summary->NumberOfItems(state));
    summary->IncreaseSizeOfItems(state, -summary->SizeOfItems(state));
  }
}

void TQelBaseSearchListPresenter::InitResultNode(PVirtualNode pNode) {
  TQelResultListPresenter::InitResultNode(pNode);
  IVirtualTree* const view = GetView();
  if (pNode == nullptr || view == nullptr) return;
  // Counts the node as shown before its check state is set, as setting that state can add to the
  // checked totals.
  UpdateSummary(pNode->Data, TMarkState::ms_All, true);
  pNode->CheckType = GetCheckType();
  const TCheckState state = GetInitialCheckState(pNode);
  // Through the tree, so that its master check box and the summary follow.
  view->SetCheckState(pNode, state);
}

TCheckType TQelBaseSearchListPresenter::GetCheckType() const { return TCheckType::ctCheckBox; }

// With auto-check on, puts a checked state to Checking as a proposal and uses the answer in
// pAllowed. A state that an override writes back is ignored here: the result is either normal
// checked or normal unchecked.
TCheckState TQelBaseSearchListPresenter::GetInitialCheckState(PVirtualNode pNode) {
  // The list is flat: every node is a top-level node.
  if (!fAutoCheck.load()) return TCheckState::csUncheckedNormal;
  TCheckState state = TCheckState::csCheckedNormal;
  bool allowed = true;
  Checking(pNode, state, allowed);
  return allowed ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal;
}

// Accepts every change. An override can refuse through pAllowed, which also decides whether
// auto-check may tick a new node.
void TQelBaseSearchListPresenter::Checking(PVirtualNode /*pNode*/, TCheckState& /*pNewState*/, bool& /*pAllowed*/) {}

void TQelBaseSearchListPresenter::CheckedChanged(PVirtualNode pNode) {
  IVirtualTree* const view = GetView();
  if (pNode == nullptr || view == nullptr) return;
  // A change that the tree announced through Checking knows the state it
  // replaced. Without it a normal checked box adds, a normal unchecked box
  // takes away and any other state changes nothing. Knowing the old state
  // keeps a box that leaves the disabled state from taking away a check it
  // never added.
  const bool now = SearchListCountsAsChecked(pNode->CheckState);
  bool before = now;
  // The remembered node is cleared as it is read, so an old state serves one change and cannot be
  // mistaken for that of a later one. Example: going from normal checked to unchecked disabled
  // gives before true and now false, so one check is taken away; going on to unchecked normal
  // gives false and false, and nothing changes.
  if (std::exchange(fCheckingNode, nullptr) == pNode)
    before = SearchListCountsAsChecked(fCheckingOldState);
  else if (pNode->CheckState == TCheckState::csCheckedNormal)
    before = false;
  else if (pNode->CheckState == TCheckState::csUncheckedNormal)
    before = true;
  if (now != before) UpdateSummary(pNode->Data, TMarkState::ms_Checked, now);
  // Observers are not notified from here while the tree is inside an update bracket, so a bulk
  // change does not cause one notification per node. The summary above is updated either way.
  if (view->UpdateCount() == 0) MarkStateObservers().Notify(TMarkState::ms_Checked, TElementOperation::tvoChanged);
}

// Adds or takes away one item and its size. The count changes even for a null item, while sizes
// below 1 are left out of the total: adding items of 100, 0 and 50 bytes gives a count of 3 and a
// size of 150. Adding and removing use the same test, so they cancel out as long as the item's
// size has not changed in between.
void TQelBaseSearchListPresenter::UpdateSummary(const TItem& pItem, TMarkState pMarkState, bool pAdd) {
  const auto summary = GetResultSummary();
  if (!summary) return;
  summary->IncreaseNumberOfItems(pMarkState, pAdd ? 1 : -1);
  if (!pItem) return;
  const std::int64_t size = pItem->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Size));
  if (size >= 1) summary->IncreaseSizeOfItems(pMarkState, pAdd ? size : -size);
}

std::shared_ptr<ISearchResultSummary> TQelBaseSearchListPresenter::CreateResultSummary() {
  return New<TSearchResultSummary>(GetPresenterID());
}

// --- selection and live updates ---

void TQelBaseSearchListPresenter::AddToSelection(PVirtualNode pNode) {
  // During application shutdown the summary is left alone, but the base class still records the
  // selection.
  if (pNode != nullptr && !ApplicationTerminating()) UpdateSummary(pNode->Data, TMarkState::ms_Selected, true);
  TQelResultListPresenter::AddToSelection(pNode);
}

void TQelBaseSearchListPresenter::RemoveFromSelection(PVirtualNode pNode) {
  if (pNode != nullptr && !ApplicationTerminating()) UpdateSummary(pNode->Data, TMarkState::ms_Selected, false);
  TQelResultListPresenter::RemoveFromSelection(pNode);
}

// A single removal takes the batch path, so both kinds share one way of removing items.
void TQelBaseSearchListPresenter::ItemRemoved(const TItem& pItem) { ItemsRemoved({pItem}); }

void TQelBaseSearchListPresenter::NodesRemoved(const std::vector<PVirtualNode>& pNodes,
                                               const std::unordered_set<PVirtualNode>& pRemoving) {
  // Only shown items reach here, each once. A selected node's deselection
  // reaches the summary through the tree.
  for (const PVirtualNode node : pNodes) {
    // The totals are reduced before the base class gets the nodes, while their item and check
    // state can still be read.
    UpdateSummary(node->Data, TMarkState::ms_All, false);
    if (SearchListCountsAsChecked(node->CheckState)) UpdateSummary(node->Data, TMarkState::ms_Checked, false);
  }
  TQelResultListPresenter::NodesRemoved(pNodes, pRemoving);
}

void TQelBaseSearchListPresenter::AllRowsRemoved() {
  TQelResultListPresenter::AllRowsRemoved();
  // Nothing is shown any more: every count and size is 0.
  ZeroSummary();
}

void TQelBaseSearchListPresenter::ItemFinished(const TItem& /*pItem*/) { ProcessPendingUpdates(); }

// --- view models ---

std::shared_ptr<IViewModelProvider<IHierarchicalObject>> TQelBaseSearchListPresenter::CreateViewModelProvider() {
  // The provider receives the list, title and summary as they are at this call; a provider made
  // earlier is not updated from here when the list is replaced.
  return New<TSearchViewModelProvider>(GetResultList(), GetTitle(), GetResultSummary());
}

std::shared_ptr<IViewModelProvider<IHierarchicalObject>> TQelBaseSearchListPresenter::GetSortingViewModel() {
  // A fresh one every time, so that exports format with the current list
  // and summary.
  auto viewModel = CreateViewModelProvider();
  IVirtualTree* const view = GetView();
  if (!viewModel || view == nullptr) return viewModel;
  const int sortColumn = view->Header().SortColumn();
  // A negative column means the tree is unsorted. It is passed on as the invalid column with
  // direction 1, where 1 stands for ascending and -1 for descending.
  if (sortColumn < 0)
    viewModel->SetSortColumn(TShellColumns::Invalid(), 1);
  else
    viewModel->SetSortColumn(GetColumnId(sortColumn),
                             view->Header().SortDirection() == TSortDirection::sdAscending ? 1 : -1);
  return viewModel;
}

// --- the search ---

void TQelBaseSearchListPresenter::SearchStarted() {}

// Sorts the finished results again, provided that the list is shown and has a sort column. A call
// from another thread queues itself to the main thread and returns; the queued call runs every
// check again, because the list or view may have gone by then.
void TQelBaseSearchListPresenter::SearchEnded() {
  if (!GetResultList() || ApplicationTerminating() || IsCancellationRequested()) return;
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakSearchSelf()] {
      if (const auto self = weak.lock(); self && !self->IsCancellationRequested()) self->SearchEnded();
    });
    return;
  }
  const auto* options = SearchListOptions();
  if (IsNoGui() || (options != nullptr && options->GetNOGUI())) return;
  IVirtualTree* const view = GetView();
  if (view == nullptr || view->Header().SortColumn() < 0) return;
  const auto cursor = TQelWaitCursor::CreateAndApply(crHourGlass);
  ResortAfterSearch();
}

void TQelBaseSearchListPresenter::ResortAfterSearch() {
  if (GetView() != nullptr) ReSort();
}

// --- highlights ---

void TQelBaseSearchListPresenter::SetHighlightingMode(THighlight pMode) {
  // The exchange stores the mode and tells whether it differed, so setting the same mode causes no
  // repaint. Off the main thread the mode is stored but the view is not touched; the new mode then
  // shows with the next paint.
  if (fHighlightingMode.exchange(pMode) == pMode) return;
  if (IVirtualTree* const view = GetView(); view != nullptr && IsMainThread()) view->Invalidate();
}

void TQelBaseSearchListPresenter::DrawText(TVTPaintCell& pCell, const std::string& /*pText*/,
                                           const TRect& pTextRect) {
  if (pCell.Node == nullptr || !pCell.Node->Data) return;
  // The search and its expression are looked up by presenter ID on each paint, so nothing is
  // highlighted when the search, its expressions or the entry for this presenter is missing.
  const auto search = TSearchContainer::Instance()->GetSearch(GetPresenterID());
  const auto expressions = search ? search->GetExpressions() : nullptr;
  TExpressionPtr expression;
  if (!expressions || !expressions->TryGetValue(GetPresenterID(), expression) || !expression) return;
  const TShellColumnId column = GetColumnId(pCell.Column);
  if (GetHighlightingMode() == THighlight::hlNone) {
    fHighlightProvider.reset();
    return;
  }
  if (!fHighlightProvider) fHighlightProvider = New<THighlightingProvider>(expression);
  // The provider is kept between paints, so the expression is handed over each time; otherwise a
  // new search would go on highlighting the old terms.
  fHighlightProvider->SetExpression(expression);
  if (pCell.Canvas == nullptr) return;
  // TRect excludes its right and bottom edges, whereas a QRect built from two corners includes
  // them, hence the -1. Left 10 and Right 60 become 10 to 59, which is still 50 wide.
  DrawHighlighted(*fHighlightProvider, pCell.Node->Data, column, *pCell.Canvas,
                  QRect(QPoint(pTextRect.Left, pTextRect.Top), QPoint(pTextRect.Right - 1, pTextRect.Bottom - 1)));
}

// --- removing and locking ---

void TQelBaseSearchListPresenter::RemoveMatchingItems(const TResultCondition& pCondition, TMarkState pMarkState,
                                                      const std::shared_ptr<IQelProgressControl>& pProgress) {
  IVirtualTree* const view = GetView();
  const auto deleter = Supports<IDeleteConditional>(GetResultList());
  // Nothing is removed while the tree is already inside an update bracket, when the list does not
  // support conditional deletion, or without a condition.
  if (!deleter || view == nullptr || view->UpdateCount() > 0 || !pCondition) return;
  const TSearchListTreeUpdate update(*view);
  deleter->DeleteMatching(
      [&](const PHierarchicalObject& pObject) {
        // Null objects and file collection items are kept whatever the condition says. The
        // condition is asked last, so it can rely on a non-null object that is in the requested
        // mark state.
        if (!pObject || Supports<IFileCollectionItem>(pObject)) return false;
        const auto item = Supports<IMetaDataFormatter>(pObject);
        return item && MatchesMarkState(*this, item, pMarkState) && pCondition(pObject);
      },
      pProgress);
}

// Locks or unlocks the check boxes of items that match the expression and returns how many nodes
// ended in a different state. It also returns 0 when it cannot run, for instance inside another
// update bracket.
int TQelBaseSearchListPresenter::LockAllMatching(const TExpressionPtr& pExpression, TMarkState pMarkState,
                                                 bool pLock) {
  IVirtualTree* const view = GetView();
  if (!GetResultList() || view == nullptr || view->UpdateCount() > 0 || !pExpression) return 0;
  int changed = 0;
  const TSearchListTreeUpdate update(*view);
  IterateItems(
      [&](const TItem& pItem, bool&) {
        PVirtualNode node = nullptr;
        if (!pItem || !GetModelViewMapper()->TryGetNode(pItem, node)) return;
        const auto match = pExpression->Matches(*pItem);
        if (!match || match->Value() != TMatchResultValue::Match) return;
        const TCheckState before = node->CheckState;
        // The check is cleared as an ordinary change first, so that the summary drops it before
        // the box becomes disabled. Going straight to disabled would leave the check counted if
        // the tree did not announce the change.
        SetChecked(pItem, false);
        view->SetCheckState(node, pLock ? TCheckState::csUncheckedDisabled : TCheckState::csUncheckedNormal);
        // Compares with the state before both steps: a box that was already unchecked and disabled
        // is not counted when it is locked again.
        if (node->CheckState != before) ++changed;
      },
      pMarkState);
  return changed;
}

// --- check boxes ---

void TQelBaseSearchListPresenter::SetChecked(const TItem& pItem, bool pValue) {
  // An item without a node, or a presenter without a view, is skipped silently; Checked below
  // answers false in the same cases.
  PVirtualNode node = nullptr;
  if (GetView() != nullptr && GetModelViewMapper()->TryGetNode(pItem, node)) GetView()->SetChecked(node, pValue);
}

bool TQelBaseSearchListPresenter::Checked(const TItem& pItem) const {
  PVirtualNode node = nullptr;
  return GetView() != nullptr && GetModelViewMapper()->TryGetNode(pItem, node) && GetView()->Checked(node);
}

int TQelBaseSearchListPresenter::GetCheckedCount() const {
  return GetView() != nullptr ? static_cast<int>(GetView()->GetCheckedCount()) : 0;
}

void TQelBaseSearchListPresenter::Checkall() {
  if (GetView() != nullptr) GetView()->Checkall();
}

// --- commands ---

std::shared_ptr<IQelProgressControl> TQelBaseSearchListPresenter::CreateListProgress() {
  if (auto existing = fProgressControl.Load()) return existing;
  // Loading again after SetIfEmpty returns the stored control, so if another caller stored one
  // first, both work with that one and not with two.
  fProgressControl.SetIfEmpty(CreateProgressControl(pdoModal | pdoAutoTime | pdoNoMinimize));
  return fProgressControl.Load();
}

// Runs a shell command on the selected items. True means that the command was handed to the
// operations object, not that it succeeded; the outcome arrives in CommandOnSelectedFinished.
// Read-only mode, an empty selection and an oversized copy or cut give false.
bool TQelBaseSearchListPresenter::InvokeCommandOnSelected(const TShellCommand& pCommand) {
  const auto* options = SearchListOptions();
  if (options != nullptr && options->GetReadOnlyMode()) return false;
  const THierarchicalObjects items = GetAsArray(TMarkState::ms_Selected);
  if (items.empty()) return false;
  // The limit applies to copy and cut alone, and a selection of exactly kMaxCopyCutSelection still
  // passes.
  if ((pCommand == TShellAction::saCopy || pCommand == TShellAction::saCut) && items.size() > kMaxCopyCutSelection) {
    // Refused, but never without a word: the user learns why nothing was copied.
    ShowErrorDialog(Exception(FormatPlaceholders(
        Translate("{0} results are selected: at most {1} can be copied or cut at once. Nothing was copied."),
        std::to_string(items.size()), std::to_string(kMaxCopyCutSelection))));
    return false;
  }
  const auto operations = TMetaRootOperations::Create(
      nullptr, [weak = WeakSearchSelf()](const TFileOperationOptions& pOptions, const THierarchicalObjects& pAffected,
                                         const THierarchicalObjects& pErrors, bool pCancelled) {
        if (const auto self = weak.lock()) self->CommandOnSelectedFinished(pOptions, pAffected, pErrors, pCancelled);
      });
  operations->ExecuteCommandOnItems(items, pCommand);
  return true;
}

void TQelBaseSearchListPresenter::CommandOnSelectedFinished(const TFileOperationOptions& pOptions,
                                                            const THierarchicalObjects& pAffectedElements,
                                                            const THierarchicalObjects& pOperationErrors,
                                                            bool pCancelled) {
  // Only a delete that ran to its end takes results off the list. A cancelled operation or any
  // other type leaves it as it is.
  if (pCancelled || (pOptions.OperationType != TFileOperationType::DeleteOperation &&
                     pOptions.OperationType != TFileOperationType::DeleteNoUndoOperation))
    return;
  if (!IsMainThread()) {
    // The vectors are captured by value because the caller's references may be gone when the
    // queued call runs. Passing false for cancelled is right here, since a cancelled operation has
    // already returned above.
    QueueToMainThread([weak = WeakSearchSelf(), pOptions, pAffectedElements, pOperationErrors] {
      if (const auto self = weak.lock(); self && !self->IsCancellationRequested())
        self->CommandOnSelectedFinished(pOptions, pAffectedElements, pOperationErrors, false);
    });
    return;
  }
  // Paths are compared, not object pointers, so a result matches even if the operation reports a
  // different object for the same path. With A, B and C affected and an error for B, the set to
  // remove is A and C.
  std::unordered_set<std::string> failed;
  for (const auto& error : pOperationErrors)
    if (error) failed.insert(error->GetFullPath());
  std::unordered_set<std::string> deleted;
  for (const auto& item : pAffectedElements)
    if (item && !failed.contains(item->GetFullPath())) deleted.insert(item->GetFullPath());
  // Only the results the operation deleted leave the list: those it failed
  // on, and any selected since, stay.
  RemoveMatchingItems([&](const PHierarchicalObject& pObject) { return deleted.contains(pObject->GetFullPath()); },
                      TMarkState::ms_All, nullptr);
  TQelResultListPresenter<IHierarchicalObject>::CommandOnSelectedFinished(pOptions, pAffectedElements,
                                                                          pOperationErrors, false);
}

// True requires a root whose operations can be resolved and which then reject the item. A null
// item or a root without operations gives false, which means "not known to be invalid" and not
// "checked and valid".
bool TQelBaseSearchListPresenter::IsInValidObject(const std::shared_ptr<IHierarchicalObject>& pItem) {
  if (!pItem) return false;
  const auto operations = ResolveRootOperations(pItem->GetRoot());
  return operations && !operations->CheckIfValid(pItem);
}

}  // namespace qel
