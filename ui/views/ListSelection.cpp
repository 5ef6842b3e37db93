/*
 * Turns the nodes of a flat virtual tree into answers and actions for selection, check marks and
 * export. A walk runs backwards through one filter, and free notifications from the tree correct
 * its pending node through state shared with the running loop. Key handling leads into this: Space
 * reaches the toggle, which runs a walk of its own over the selected nodes inside a tree update.
 * The selection getters read the tree directly and convert the items by dynamic cast. The export
 * path copies the presenter's states on the main thread into a snapshot keyed by object, which
 * then answers state queries without the tree.
 */
#include "ui/views/ListSelection.h"

#include <utility>

#include <QtCore/Qt>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/text/Placeholders.h"
#include "ui/kit/WaitCursor.h"

namespace qel {
namespace {

[[nodiscard]] bool ListNodeHasChildren(const IVirtualTree&, PVirtualNode) noexcept {
  // The list is flat: every node is a top-level node without children.
  return false;
}

// A mixed box counts as checked here, while ToggleSelectedChecks treats a mixed first node as not
// checked.
[[nodiscard]] bool ListNodeChecked(const TVirtualNode& pNode) noexcept {
  return pNode.CheckState == TCheckState::csCheckedNormal || pNode.CheckState == TCheckState::csMixedNormal;
}

// Casting to const void* yields the address of the complete object, so two interface pointers to
// one object give the same key even when their own addresses differ.
[[nodiscard]] const void* ListObjectIdentity(const IMetaDataFormatter* pItem) noexcept {
  return pItem == nullptr ? nullptr : dynamic_cast<const void*>(pItem);
}

}  // namespace

// --- mark states ---------------------------------------------------------------

bool MatchesMarkState(const TListViewStateProvider& pPresenter, const std::shared_ptr<IMetaDataFormatter>& pItem,
                      const TMarkState pMarkState) {
  switch (pMarkState) {
    case TMarkState::ms_All: return true;
    case TMarkState::ms_Checked: return pPresenter.GetStateInView(pItem, TViewState::vsChecked);
    case TMarkState::ms_Selected: return pPresenter.GetStateInView(pItem, TViewState::vsSelected);
    case TMarkState::ms_UnChecked: return !pPresenter.GetStateInView(pItem, TViewState::vsChecked);
    case TMarkState::ms_UnSelected: return !pPresenter.GetStateInView(pItem, TViewState::vsSelected);
    default:
      throw EUnknownEnumException("Unknown TMarkState, status cannot be derermined (" +
                                  std::to_string(static_cast<int>(pMarkState)) + ").");
  }
}

TViewStates GetViewStates(const TListViewStateProvider& pPresenter, const std::shared_ptr<IMetaDataFormatter>& pItem) {
  TViewStates states;
  for (const TViewState state : {TViewState::vsSelected, TViewState::vsExpanded, TViewState::vsVisible,
                                 TViewState::vsExpandable, TViewState::vsChecked, TViewState::vsInitialized})
    if (pPresenter.GetStateInView(pItem, state)) states.Include(state);
  return states;
}

bool NodeMatchesMarkState(const IVirtualTree& pTree, const PVirtualNode pNode, const TMarkState pMarkState,
                          const int pNodeKind) {
  // With no node having children, kListNodesLeaves lets the same nodes through as kListNodesAll,
  // and kListNodesParents lets none through.
  const bool hasChildren = ListNodeHasChildren(pTree, pNode);
  if (pNodeKind == kListNodesLeaves && hasChildren) return false;
  if (pNodeKind == kListNodesParents && !hasChildren) return false;
  switch (pMarkState) {
    case TMarkState::ms_Checked: return ListNodeChecked(*pNode);
    case TMarkState::ms_Selected: return pTree.IsSelected(pNode);
    case TMarkState::ms_UnChecked: return !ListNodeChecked(*pNode);
    case TMarkState::ms_UnSelected: return !pTree.IsSelected(pNode);
    // ms_All ends here, and so does an unknown state, which MatchesMarkState answers with an
    // exception instead.
    default: return true;
  }
}

// --- the walk over matching items ----------------------------------------------

PVirtualNode TListItemWalk::FindMatching(const IVirtualTree& pTree, PVirtualNode pFrom) const {
  // pFrom itself is tested first, so callers that want the node after the current one pass
  // GetPrevious. The result is nullptr once the top of the list is passed.
  while (pFrom && (!NodeMatchesMarkState(pTree, pFrom, fMarkState, fNodeKind) || fFreed.contains(pFrom)))
    pFrom = pTree.GetPrevious(pFrom);
  return pFrom;
}

void TListItemWalk::NodeFreeing(const IVirtualTree& pTree, const PVirtualNode pNode) {
  if (!fWalking) return;
  // The tree announces several nodes before it removes any of them; the
  // ones already announced must not become the next node either.
  fFreed.insert(pNode);
  // The node must still be linked when this is called, because its predecessor is read from it.
  // Example with nodes A, B, C, D and D being visited: fNext is C. If B and then C are announced,
  // the first call only records B, and the second steps from C over B to A.
  if (pNode == fNext) fNext = FindMatching(pTree, pTree.GetPrevious(pNode));
}

void TListItemWalk::IterateItems(IVirtualTree& pTree, const TListItemProcedure& pProcedure,
                                 const TMarkState pMarkState, const int pNodeKind,
                                 const std::shared_ptr<IQelProgressControl>& pProgress) {
  IterateNodes(
      pTree, [&pProcedure](const PVirtualNode pNode, bool& pStop) { pProcedure(pNode->Data, pStop); }, pMarkState,
      pNodeKind, pProgress);
}

void TListItemWalk::IterateNodes(IVirtualTree& pTree, const TListNodeProcedure& pProcedure,
                                 const TMarkState pMarkState, const int pNodeKind,
                                 const std::shared_ptr<IQelProgressControl>& pProgress) {
  // Thrown before the scope object exists, so a missing procedure leaves the walk state as it was
  // and the progress display unclosed.
  if (!pProcedure) throw EArgumentNilException("pProcedure");
  // A procedure may start a walk of its own; the outer one goes on afterwards.
  struct TWalkScope {
    TListItemWalk& Walk;
    PVirtualNode Next;
    bool Walking;
    TMarkState MarkState;
    int NodeKind;
    const std::shared_ptr<IQelProgressControl>& Progress;
    // Runs on every way out, including the early return for an empty tree, a cancel and an
    // exception from the procedure. For an outermost walk the restored values are the idle ones,
    // so NodeFreeing ignores later calls.
    ~TWalkScope() {
      Walk.fFreed.clear();
      Walk.fNext = Next;
      Walk.fWalking = Walking;
      Walk.fMarkState = MarkState;
      Walk.fNodeKind = NodeKind;
      if (Progress) Progress->Close();
    }
  } scope{*this, fNext, fWalking, fMarkState, fNodeKind, pProgress};
  fMarkState = pMarkState;
  fNodeKind = pNodeKind;
  fNext = nullptr;
  fWalking = true;

  // Declared outside the if so that the cursor lasts for the whole walk. It is destroyed before
  // the scope object, thus before the display closes.
  std::shared_ptr<IQelWaitCursor> cursor;
  if (pProgress) {
    cursor = TQelWaitCursor::CreateAndApply();
    pProgress->SetMax(0);
    if (pTree.TotalCount() == 0) {
      pProgress->Show();
      return;
    }
    // The maximum is an upper bound for the other mark states: with 200 nodes of which 50 are
    // checked, a walk for ms_Checked has a maximum of 200 and steps 50 times.
    const std::uint32_t count = pMarkState == TMarkState::ms_Selected ? pTree.SelectedCount() : pTree.TotalCount();
    pProgress->SetMax(pProgress->GetMax() + static_cast<std::int32_t>(count));
    pProgress->Show();
  }
  PVirtualNode node = FindMatching(pTree, pTree.GetLast());
  bool stop = false;
  while (node && !stop) {
    // Tested before the procedure, so after a cancel the node at hand is left untouched.
    if (pProgress && pProgress->IsCancellationRequested()) break;
    if (pProgress && pMarkState != TMarkState::ms_Selected) pProgress->StepIt(1);
    fNext = FindMatching(pTree, pTree.GetPrevious(node));
    // Nodes freed in an earlier step are gone; their addresses may be reused.
    fFreed.clear();
    pProcedure(node, stop);
    // Read from the member and not from a local copy, because NodeFreeing may have moved fNext
    // during the procedure. The old node may be gone by now and must not be used.
    node = fNext;
  }
}

// --- the selection as others ask for it ------------------------------------------

const std::vector<std::shared_ptr<IHierarchicalObject>>& TSelectionCache::GetSelectedItems(const IVirtualTree& pTree) {
  const std::vector<PVirtualNode> nodes = pTree.GetSelectedNodes();
  std::vector<const IMetaDataFormatter*> collectedFrom;
  collectedFrom.reserve(nodes.size());
  for (const PVirtualNode node : nodes) collectedFrom.push_back(node->Data.get());
  // The comparison covers the item pointers in selection order, so the same items in another order
  // are collected again. It includes items that are no result objects: with five nodes selected
  // and three result objects, five pointers are compared and three items returned. The returned
  // reference is to the member, so a later call or Clear can change what the caller holds.
  if (fValid && collectedFrom == fCollectedFrom) return fItems;
  fItems.clear();
  fItems.reserve(nodes.size());
  for (const PVirtualNode node : nodes)
    if (auto item = std::dynamic_pointer_cast<IHierarchicalObject>(node->Data)) fItems.push_back(std::move(item));
  fCollectedFrom = std::move(collectedFrom);
  fValid = true;
  return fItems;
}

void TSelectionCache::Clear() noexcept {
  fItems.clear();
  fCollectedFrom.clear();
  fValid = false;
}

std::vector<std::shared_ptr<IBasicSizeData>> GetSelectedSizeData(const IVirtualTree& pTree) {
  std::vector<std::shared_ptr<IBasicSizeData>> result;
  const PVirtualNode first = pTree.GetFirstSelected();
  // The first item decides for the whole selection: if it is not size data, the result is empty
  // even when later items are.
  if (!first || !std::dynamic_pointer_cast<IBasicSizeData>(first->Data)) return result;
  const std::vector<PVirtualNode> nodes = pTree.GetSelectedNodes();
  result.reserve(nodes.size());
  for (const PVirtualNode node : nodes)
    if (auto item = std::dynamic_pointer_cast<IBasicSizeData>(node->Data)) result.push_back(std::move(item));
  return result;
}

// --- keys ----------------------------------------------------------------------

void ToggleSelectedChecks(IVirtualTree& pTree, IObservable<TMarkState>* pMarkStateObservers) {
  const PVirtualNode first = pTree.GetFirstSelected();
  if (!first) return;
  // Fixed before the walk, since the walk changes the first node too. A checked first node
  // followed by two unchecked ones leaves all three unchecked; a mixed first node leaves all of
  // them checked.
  const bool check = first->CheckState != TCheckState::csCheckedNormal;
  {
    pTree.BeginUpdate();
    // Ends the update when the inner block is left, even by an exception. The block closes before
    // the notification, so observers are called after EndUpdate.
    struct TUpdateEnd {
      IVirtualTree& Tree;
      ~TUpdateEnd() { Tree.EndUpdate(); }
    } updateEnd{pTree};
    TListItemWalk walk;
    walk.IterateNodes(
        pTree, [&pTree, check](const PVirtualNode pNode, bool&) { pTree.SetChecked(pNode, check); },
        TMarkState::ms_Selected, kListNodesAll);
  }
  // The state passed is ms_Checked whether the marks were set or removed, so observers have to
  // look up the new marks themselves.
  if (pMarkStateObservers) pMarkStateObservers->Notify(TMarkState::ms_Checked, TElementOperation::tvoChanged);
}

TPoint KeyboardContextMenuPoint(const IVirtualTree& pTree) {
  const PVirtualNode first = pTree.GetFirstSelected();
  if (!first) return {};
  // A rectangle with right edge 120 and bottom edge 40 gives the point (116, 36). Without a
  // selection the point is a default one.
  const TRect rect = pTree.GetDisplayRect(first, pTree.MainColumn());
  return TPoint{rect.Right - 4, rect.Bottom - 4};
}

bool RefreshRepaintsOnly(const std::shared_ptr<IInterface>& pCurrent) {
  // A null object also fails this cast and so asks for a repaint. A refreshable object that is not
  // hierarchical, or has no root, falls through to a real refresh.
  if (!std::dynamic_pointer_cast<IRefreshable>(pCurrent)) return true;
  if (const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(pCurrent))
    if (const auto root = object->GetRoot()) return (root->GetState() & RootStateBit(rsVirtualRoot)) != 0;
  return false;
}

void ListKeyDown(IVirtualTree& pTree, TVTKey& pKey, const TListKeyHandlers& pHandlers) {
  const bool shift = pKey.Shift.Contains(TShiftStateFlag::ssShift);
  const bool ctrlOrAlt = pKey.Shift.Contains(TShiftStateFlag::ssCtrl) || pKey.Shift.Contains(TShiftStateFlag::ssAlt);
  // Handled ahead of the selection test, so F5 works with nothing selected. The key is consumed
  // even if no Refresh handler is set.
  if (pKey.Key == Qt::Key_F5 && !shift && !ctrlOrAlt) {
    pKey.Key = 0;
    if (pHandlers.Refresh) pHandlers.Refresh();
    return;
  }
  if (pTree.SelectedCount() == 0) return;
  if (pKey.Key == Qt::Key_F10 && shift && !ctrlOrAlt) {
    if (pHandlers.ContextPopup) pHandlers.ContextPopup(KeyboardContextMenuPoint(pTree));
    pKey.Key = 0;
    return;
  }
  // Modifiers are not looked at, so Shift+Space acts like Space. The key is consumed even without
  // check support, but with no selection the early return leaves it for others.
  if (pKey.Key == Qt::Key_Space) {
    pKey.Key = 0;
    if (pHandlers.CheckSupport) ToggleSelectedChecks(pTree, pHandlers.MarkStateObservers);
  }
}

// --- exports -------------------------------------------------------------------

void TCollectedViewStates::Add(const std::shared_ptr<IMetaDataFormatter>& pItem, const TViewStates pStates) {
  if (!pItem) return;
  // A second Add for the same object replaces its states. The entry holds a shared pointer, which
  // keeps the object alive so that its address cannot pass to another object while it serves as a
  // key.
  fStates.insert_or_assign(ListObjectIdentity(pItem.get()), TEntry{pItem, pStates});
}

bool TCollectedViewStates::GetStateInView(const std::shared_ptr<IMetaDataFormatter>& pItem,
                                          const TViewState pState) const {
  // A null item looks up the null key, which Add never stores, so the answer is false.
  const auto found = fStates.find(ListObjectIdentity(pItem.get()));
  return found != fStates.end() && found->second.States.Contains(pState);
}

TRecursionLevel GetListRecursionLevel(IVirtualTree& pTree, const TListViewStateProvider& pPresenter,
                                      const bool pWithViewStates, const std::string& pTitle,
                                      const std::shared_ptr<IQelProgressControl>& pExportProgress) {
  TRecursionLevel level = TRecursionLevel::Create(
      TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, false,
      THierarchicalObjectTypes{THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile,
                               THierarchicalObjectType::htFileCollection},
      nullptr);
  if (!pWithViewStates) return level;
  auto states = New<TCollectedViewStates>();
  // The lambda works on locals and parameters by reference, and the states are moved out right
  // after, so the collection has to be finished when this call returns.
  SynchronizeWithMainThread([&] {
    states->Reserve(pTree.RootNodeCount());
    TProgressDialogStrings strings;
    strings.Caption = FormatPlaceholders(Translate("Collecting items for the export of: {0}"), pTitle);
    const auto progress = CreateProgressControl(pdoModal | pdoAutoTime | pdoNoMinimize, strings);
    progress->SetMax(static_cast<std::int32_t>(pTree.RootNodeCount()));
    progress->Show();
    pTree.BeginUpdate();
    struct TCollectEnd {
      IVirtualTree& Tree;
      IQelProgressControl& Progress;
      // The display closes first and the tree update ends after it, on normal completion, cancel
      // and exception alike.
      ~TCollectEnd() {
        Progress.Close();
        Tree.EndUpdate();
      }
    } collectEnd{pTree, *progress};
    for (PVirtualNode node = pTree.GetLast(); node; node = pTree.GetPrevious(node)) {
      if (node->Data) states->Add(node->Data, GetViewStates(pPresenter, node->Data));
      // Nodes without an item are stepped too, so a full pass reaches the maximum taken from
      // RootNodeCount.
      progress->StepIt(1);
      // The current node has already been added at this point. A cancel at the third of ten nodes
      // leaves the states of up to three items in the snapshot, and the level still receives it;
      // the other items then show in no state.
      if (progress->IsCancellationRequested()) {
        if (pExportProgress) pExportProgress->Cancel();
        break;
      }
    }
  });
  level.QueryablePresenter = std::move(states);
  return level;
}

}  // namespace qel
