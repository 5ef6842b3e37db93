/*
 * Keeps the tree's rows as a flat list in fRows and wraps changes to it in paired hooks, so that a
 * view can follow them. Each node stores its row number in Index, which has to match its place in
 * fRows once a change is complete, because lookup, deletion and reordering rely on it. Keyed rows
 * start without data: WithData makes it on first access and ReleaseUnusedData drops it again.
 * Selection changes run from a Request* hook through ApplySelection to FinishSelectionChanges.
 * Update brackets nest, and the outermost EndUpdate runs a postponed sort before it recomputes the
 * header's check box.
 */
#include "ui/views/VirtualTreeBase.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/Exceptions.h"
#include "ui/views/BackgroundRelease.h"

namespace qel {

namespace {

// A disabled checked box does not count as checked here, which carries over to Checked and
// GetCheckedCount.
bool VirtualTreeIsChecked(TCheckState pState) {
  return pState == TCheckState::csCheckedNormal || pState == TCheckState::csCheckedPressed;
}

// Runs OnEndOperation when the operation leaves, also by an exception.
class TVirtualTreeOperationScope {
 public:
  TVirtualTreeOperationScope(TVirtualTreeEvents& pEvents, TVTOperationKind pKind, int& pCount)
      : fEvents(pEvents), fKind(pKind), fCount(pCount) {
    // Counted before the event fires, so a handler of OnStartOperation can already call
    // CancelOperation, which ignores requests while the count is zero.
    ++fCount;
    if (fEvents.OnStartOperation) fEvents.OnStartOperation(fKind);
  }
  // The count drops first, so for the outermost operation a CancelOperation from within
  // OnEndOperation has no effect. The handler must not throw: an exception leaving a destructor
  // ends the program.
  ~TVirtualTreeOperationScope() {
    --fCount;
    if (fEvents.OnEndOperation) fEvents.OnEndOperation(fKind);
  }
  // A copy would lower the count and report the end a second time.
  TVirtualTreeOperationScope(const TVirtualTreeOperationScope&) = delete;
  TVirtualTreeOperationScope& operator=(const TVirtualTreeOperationScope&) = delete;

 private:
  TVirtualTreeEvents& fEvents;
  TVTOperationKind fKind;
  // Refers to the tree's own counter, so a scope must not outlive the tree.
  int& fCount;
};

}  // namespace

// Clicks never lead to the mixed state: a mixed box becomes checked, then unchecked, then checked
// again.
TCheckState NextCheckState(TCheckState pState) {
  switch (pState) {
    case TCheckState::csUncheckedNormal:
    case TCheckState::csUncheckedPressed: return TCheckState::csCheckedNormal;
    case TCheckState::csCheckedNormal:
    case TCheckState::csCheckedPressed: return TCheckState::csUncheckedNormal;
    case TCheckState::csMixedNormal:
    case TCheckState::csMixedPressed: return TCheckState::csCheckedNormal;
    default: return pState;
  }
}

bool IsCheckStateDisabled(TCheckState pState) {
  return pState == TCheckState::csUncheckedDisabled || pState == TCheckState::csCheckedDisabled ||
         pState == TCheckState::csMixedDisabled;
}

// Handlers are not called from here: whoever owns them may be gone already.
TBaseVirtualTree::~TBaseVirtualTree() = default;

// Appends one row that brings its own data. It is not added to fKeyedRows, and no data count
// changes, since both cover keyed rows only.
PVirtualNode TBaseVirtualTree::AddChild(std::shared_ptr<IMetaDataFormatter> pData) {
  const PVirtualNode node = fPool.Allocate();
  node->Data = std::move(pData);
  const auto row = static_cast<std::uint32_t>(fRows.size());
  node->Index = row;
  RowsAboutToBeInserted(row, row);
  fRows.push_back(node);
  RowsInserted();
  // One new row can be judged by its own state, mostly without a walk over the rows: an unchecked
  // row under a checked header makes the header mixed.
  if (fUpdateCount == 0 && fShowMasterCheckbox && fMasterCheckboxShown) MasterAfterNodeChange(node->CheckState);
  return node;
}

// Appends pCount rows with consecutive keys and no data; WithData fills them when they are first
// asked for. With 10 rows present, AddChildren(100, 3) makes rows 10 to 12 with the keys 100 to
// 102.
void TBaseVirtualTree::AddChildren(std::uint32_t pFirstKey, std::uint32_t pCount) {
  if (pCount == 0) return;
  const auto first = static_cast<std::uint32_t>(fRows.size());
  // The hook takes an inclusive range, hence the minus one; the early return for zero keeps it
  // from running below first.
  RowsAboutToBeInserted(first, first + pCount - 1);
  // Room for growth in steps, not per batch: batches arrive all through a
  // search. Steps of a quarter keep the room a long list leaves unused small.
  if (fRows.capacity() < fRows.size() + pCount) fRows.reserve(std::max(fRows.size() + pCount, fRows.size() * 5 / 4 + 64));
  for (std::uint32_t i = 0; i < pCount; ++i) {
    const PVirtualNode node = fPool.Allocate();
    node->Index = first + i;
    node->Key = pFirstKey + i;
    fRows.push_back(node);
  }
  fKeyedRows += pCount;
  RowsInserted();
  if (fUpdateCount == 0 && fShowMasterCheckbox && fMasterCheckboxShown) RecomputeMasterIfShown();
}

// pKeys must be sorted ascending for the binary search. The result comes in row order, not key
// order, and no data is made for the nodes found.
std::vector<PVirtualNode> TBaseVirtualTree::NodesWithKeys(std::span<const std::uint32_t> pKeys) const {
  std::vector<PVirtualNode> nodes;
  if (pKeys.empty()) return nodes;
  for (const PVirtualNode node : fRows)
    if (node->Key != kNoNodeKey && std::binary_search(pKeys.begin(), pKeys.end(), node->Key)) nodes.push_back(node);
  return nodes;
}

// Closes the gaps that removed keys leave: each remaining key drops by the number of removed keys
// below it. After {2, 5} are removed, key 3 becomes 2 and key 7 becomes 5. pKeys must be ascending
// and free of duplicates, because the position found by lower_bound is used as that number.
void TBaseVirtualTree::KeysRemoved(std::span<const std::uint32_t> pKeys) {
  if (pKeys.empty()) return;
  for (const PVirtualNode node : fRows) {
    if (node->Key == kNoNodeKey || node->Key < pKeys.front()) continue;
    const auto below = std::lower_bound(pKeys.begin(), pKeys.end(), node->Key) - pKeys.begin();
    node->Key -= static_cast<std::uint32_t>(below);
  }
}

// Makes room for new keys by moving up those from pFirst on. With pFirst 3 and pCount 2, key 3
// becomes 5 while key 2 stays.
void TBaseVirtualTree::KeysInserted(std::uint32_t pFirst, std::uint32_t pCount) {
  if (pCount == 0) return;
  for (const PVirtualNode node : fRows)
    if (node->Key != kNoNodeKey && node->Key >= pFirst) node->Key += pCount;
}

// Const although it fills the node: the node is reached through a pointer and fNodesWithData is
// mutable. Null comes back as null, so callers need no check of their own.
PVirtualNode TBaseVirtualTree::WithData(PVirtualNode pNode) const {
  if (pNode != nullptr && !pNode->Data && pNode->Key != kNoNodeKey && fEvents.OnInitData) {
    fEvents.OnInitData(pNode);
    // A handler may leave the data empty; the node is then not counted, and the next access asks
    // again.
    if (pNode->Data) ++fNodesWithData;
  }
  return pNode;
}

void TBaseVirtualTree::MakeAllData() {
  for (const PVirtualNode node : fRows) WithData(node);
}

// Drops data that WithData can make again, from pFromRow to the end, and returns how many rows
// lost it. Rows without a key are passed over, as nothing could restore their data. A pFromRow
// past the end releases nothing.
std::size_t TBaseVirtualTree::ReleaseUnusedData(std::uint32_t pFromRow) {
  if (fNodesWithData == 0 || IsEditing()) return 0;
  std::size_t released = 0;
  const PVirtualNode focused = FocusedNode();
  for (std::size_t row = pFromRow; row < fRows.size(); ++row) {
    const PVirtualNode node = fRows[row];
    if (node->Key == kNoNodeKey || !node->Data || node->KeepData || node->Selected || node == focused ||
        KeepsData(node))
      continue;
    // Fired while the data is still there, so the handler can read it.
    if (fEvents.OnReleaseData) fEvents.OnReleaseData(node);
    node->Data.reset();
    ++released;
  }
  fNodesWithData -= std::min(fNodesWithData, released);
  return released;
}

void TBaseVirtualTree::DeleteNode(PVirtualNode pNode) {
  if (pNode == nullptr) return;
  DeleteNodes({pNode});
}

// Takes nodes in any order; null entries, duplicates and nodes that are not at their Index in this
// tree are dropped first. The nodes go back to the pool only at the very end, so the hooks and the
// run arithmetic can still read them.
void TBaseVirtualTree::DeleteNodes(const std::vector<PVirtualNode>& pNodes) {
  std::vector<PVirtualNode> nodes;
  nodes.reserve(pNodes.size());
  for (const PVirtualNode node : pNodes)
    if (node != nullptr && node->Index < fRows.size() && fRows[node->Index] == node) nodes.push_back(node);
  std::sort(nodes.begin(), nodes.end(), [](PVirtualNode a, PVirtualNode b) { return a->Index < b->Index; });
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  if (nodes.empty()) return;

  // Done before any row moves, so handlers of OnFreeNode and OnRemoveFromSelection still find the
  // nodes in place with a valid Index.
  for (const PVirtualNode node : nodes) {
    if (fEvents.OnFreeNode) fEvents.OnFreeNode(node);
    ForgetNode(node);
  }
  const std::uint32_t firstRemoved = nodes.front()->Index;
  // Counts the groups of adjacent rows: 2, 3 and 7 make two runs.
  std::size_t runs = 1;
  for (std::size_t i = 1; i < nodes.size(); ++i)
    if (nodes[i - 1]->Index + 1 != nodes[i]->Index) ++runs;
  if (runs > kRemovalRunsPerLayoutChange) {
    // Many scattered rows: one pass over the rows and one layout change for
    // the view, instead of a removal (and a move of the tail) per run.
    LayoutAboutToBeChanged();
    // Moves the kept rows down over the removed ones. For A B C D without B and D, kept starts at
    // 1, C moves to slot 1, and the list is cut to two rows. One pass is enough because nodes is
    // sorted in the order of the rows.
    std::size_t kept = firstRemoved;
    auto removedNode = nodes.begin();
    for (std::size_t row = firstRemoved; row < fRows.size(); ++row) {
      if (removedNode != nodes.end() && fRows[row] == *removedNode) {
        ++removedNode;
        continue;
      }
      fRows[kept++] = fRows[row];
    }
    fRows.resize(kept);
    Reindex(firstRemoved);
    LayoutChanged();
  } else {
    // Runs of adjacent rows, the last first, so the rows before a run keep
    // their numbers while it goes; Index is renewed once at the end.
    std::size_t end = nodes.size();
    while (end > 0) {
      std::size_t begin = end - 1;
      while (begin > 0 && nodes[begin - 1]->Index + 1 == nodes[begin]->Index) --begin;
      const std::uint32_t first = nodes[begin]->Index;
      const std::uint32_t last = nodes[end - 1]->Index;
      // Rows behind the run still carry their old Index when RowsRemoved is called, so an override
      // has to go by the row numbers announced here.
      RowsAboutToBeRemoved(first, last);
      fRows.erase(fRows.begin() + first, fRows.begin() + last + 1);
      RowsRemoved();
      end = begin;
    }
    Reindex(firstRemoved);
  }
  // Has to follow the layout hooks and both branches, which read Index from the removed nodes.
  for (const PVirtualNode node : nodes) fPool.Release(node);
  RecomputeMasterIfShown();
  FinishSelectionChanges();
}

void TBaseVirtualTree::Clear() {
  if (fRows.empty()) return;
  // Every node is forgotten while fRows is still whole; this also brings the selected and keyed
  // counts down to what is left.
  for (const PVirtualNode node : fRows) {
    if (fEvents.OnFreeNode) fEvents.OnFreeNode(node);
    ForgetNode(node);
  }
  RowsAboutToBeCleared();
  // The rows' items leave on a pool thread: for a large list, their last
  // references going here would hold up the main thread.
  std::vector<std::shared_ptr<IMetaDataFormatter>> data;
  data.reserve(fRows.size());
  // The data is moved out before the pool takes the nodes back, otherwise its references would go
  // with them on this thread.
  for (const PVirtualNode node : fRows) data.push_back(std::move(node->Data));
  fRows.clear();
  fPool.ReleaseAll();
  RowsCleared();
  ReleaseInBackground(data);
  RecomputeMasterIfShown();
  FinishSelectionChanges();
}

// Takes a node that is about to go out of the counts, the selection and the focus. The caller
// still has to remove the row and call FinishSelectionChanges, as a selected node leaves a change
// pending.
void TBaseVirtualTree::ForgetNode(PVirtualNode pNode) {
  // Deleting rows moves the stamp just as reordering does; appending rows does not.
  ++fRowOrderStamp;
  if (pNode->Key != kNoNodeKey) {
    --fKeyedRows;
    if (pNode->Data && fNodesWithData > 0) --fNodesWithData;
  }
  if (pNode->Selected) ApplySelection(pNode, false);
  if (fFocusedNode == pNode) fFocusedNode = nullptr;
}

void TBaseVirtualTree::Reindex(std::size_t pFrom) {
  for (std::size_t row = pFrom; row < fRows.size(); ++row) fRows[row]->Index = static_cast<std::uint32_t>(row);
}

// Any index is accepted, with null for one past the end. GetNext relies on this to stop after the
// last row.
PVirtualNode TBaseVirtualTree::NodeAt(std::uint32_t pIndex) const {
  return pIndex < fRows.size() ? WithData(fRows[pIndex]) : nullptr;
}

PVirtualNode TBaseVirtualTree::RowOrNull(int pRow) const {
  return pRow >= 0 ? NodeAt(static_cast<std::uint32_t>(pRow)) : nullptr;
}

PVirtualNode TBaseVirtualTree::GetFirst() const { return fRows.empty() ? nullptr : WithData(fRows.front()); }

PVirtualNode TBaseVirtualTree::GetLast() const { return fRows.empty() ? nullptr : WithData(fRows.back()); }

PVirtualNode TBaseVirtualTree::GetNext(PVirtualNode pNode) const {
  return pNode == nullptr ? nullptr : NodeAt(pNode->Index + 1);
}

PVirtualNode TBaseVirtualTree::GetPrevious(PVirtualNode pNode) const {
  return pNode == nullptr || pNode->Index == 0 ? nullptr : NodeAt(pNode->Index - 1);
}

// Visits the nodes as they are, without making missing data. pVisit must not add or delete rows,
// since the loop walks fRows itself.
void TBaseVirtualTree::ForEachNode(const std::function<void(PVirtualNode)>& pVisit) const {
  for (const PVirtualNode node : fRows) pVisit(node);
}

void TBaseVirtualTree::BeginUpdate() {
  if (fUpdateCount++ > 0) return;
  if (fEvents.OnUpdating) fEvents.OnUpdating(TVTUpdateState::usBegin);
  UpdateStarted();
}

// An EndUpdate without a matching BeginUpdate is ignored.
void TBaseVirtualTree::EndUpdate() {
  if (fUpdateCount == 0 || --fUpdateCount > 0) return;
  // Runs once the count is zero, as SortTree would otherwise postpone itself again, and before
  // UpdateEnded, so a view finishes its update with the final order.
  if (std::exchange(fSortPending, false)) SortTree();
  UpdateEnded();
  if (fEvents.OnUpdating) fEvents.OnUpdating(TVTUpdateState::usEnd);
  // Changes made inside the bracket left the header box alone, so it is computed here once from
  // all rows.
  if (fShowMasterCheckbox && Header().ColumnCount() > 0) {
    fMasterCheckboxShown = true;
    SetMasterCheckState(GetOverallCheckState());
  }
}

// --- selection ---

void TBaseVirtualTree::SetSelected(PVirtualNode pNode, bool pSelected) {
  if (pNode == nullptr || pNode->Selected == pSelected) return;
  RequestSelection(pNode, pSelected);
  FinishSelectionChanges();
}

std::vector<PVirtualNode> TBaseVirtualTree::GetSelectedNodes() const {
  std::vector<PVirtualNode> result;
  result.reserve(fSelectedCount);
  for (const PVirtualNode node : fRows) {
    // Ends the walk as soon as every selected node is found, which saves the rest of a long list.
    if (result.size() == fSelectedCount) break;
    if (node->Selected) result.push_back(WithData(node));
  }
  return result;
}

PVirtualNode TBaseVirtualTree::GetFirstSelected() const {
  if (fSelectedCount == 0) return nullptr;
  for (const PVirtualNode node : fRows)
    if (node->Selected) return WithData(node);
  return nullptr;
}

void TBaseVirtualTree::SelectAll() {
  if (fRows.empty()) return;
  RequestSelectAll();
  FinishSelectionChanges();
}

void TBaseVirtualTree::InvertSelection() {
  if (fRows.empty()) return;
  // The bracket must be closed on an exception too, or the count would stay raised and later sorts
  // and header changes would keep waiting.
  BeginUpdate();
  try {
    RequestInvertSelection();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  FinishSelectionChanges();
}

void TBaseVirtualTree::ClearSelection() {
  if (fSelectedCount == 0) return;
  RequestClearSelection();
  FinishSelectionChanges();
}

void TBaseVirtualTree::RequestSelection(PVirtualNode pNode, bool pSelected) { ApplySelection(pNode, pSelected); }

void TBaseVirtualTree::RequestSelectAll() {
  for (const PVirtualNode node : fRows) ApplySelection(node, true);
}

void TBaseVirtualTree::RequestInvertSelection() {
  for (const PVirtualNode node : fRows) ApplySelection(node, !node->Selected);
}

void TBaseVirtualTree::RequestClearSelection() {
  for (const PVirtualNode node : fRows) ApplySelection(node, false);
}

void TBaseVirtualTree::SelectionChanged() {
  if (fEvents.OnChange) fEvents.OnChange(FocusedNode());
}

// Both the default requests and a view's reports end here. A repeated report changes nothing and
// fires nothing, so the count stays equal to the number of flagged nodes.
bool TBaseVirtualTree::ApplySelection(PVirtualNode pNode, bool pSelected) {
  if (pNode == nullptr || pNode->Selected == pSelected) return false;
  // Made before the events so that their handlers find the data; from then on ReleaseUnusedData
  // spares the node while it is selected.
  WithData(pNode);
  pNode->Selected = pSelected;
  if (pSelected) {
    ++fSelectedCount;
    if (fEvents.OnAddToSelection) fEvents.OnAddToSelection(pNode);
  } else {
    --fSelectedCount;
    if (fEvents.OnRemoveFromSelection) fEvents.OnRemoveFromSelection(pNode);
  }
  fSelectionChangePending = true;
  return true;
}

// Turns many single changes into one notification: selecting 500 rows fires OnAddToSelection 500
// times but reaches SelectionChanged once.
void TBaseVirtualTree::FinishSelectionChanges() {
  // The flag is cleared before the call, so a handler that changes the selection again gets a
  // notification of its own.
  if (!std::exchange(fSelectionChangePending, false)) return;
  SelectionChanged();
}

// --- check boxes ---

void TBaseVirtualTree::SetCheckState(PVirtualNode pNode, TCheckState pState) {
  if (pNode == nullptr || pNode->CheckState == pState) return;
  WithData(pNode);
  bool allowed = true;
  TCheckState state = pState;
  if (fEvents.OnChecking) fEvents.OnChecking(pNode, state, allowed);
  // OnChecking may refuse the change or put another state in its place, so the comparison is
  // repeated with the state it left.
  if (!allowed || pNode->CheckState == state) return;
  pNode->CheckState = state;
  RowChanged(pNode);
  if (fEvents.OnChecked) fEvents.OnChecked(pNode);
  // Inside an update the header is left to EndUpdate, which spares a recomputation for each node.
  if (fUpdateCount > 0 || !fShowMasterCheckbox) return;
  fMasterCheckboxShown = true;
  MasterAfterNodeChange(state);
}

// The overall state is passed as a function because it walks all rows; with a header that is
// checked or unchecked that walk is not needed.
void TBaseVirtualTree::MasterAfterNodeChange(TCheckState pNewState) {
  SetMasterCheckState(MasterCheckStateAfterChange(fMasterCheckState, pNewState, RootNodeCount(),
                                                  [this] { return GetOverallCheckState(); }));
}

void TBaseVirtualTree::SetChecked(PVirtualNode pNode, bool pValue) {
  // A disabled box keeps its state here, whereas SetCheckState itself does not look at that.
  if (pNode == nullptr || IsCheckStateDisabled(pNode->CheckState)) return;
  if (pNode->CheckType == TCheckType::ctNone) {
    pNode->CheckType = TCheckType::ctCheckBox;
    RowChanged(pNode);
  }
  SetCheckState(pNode, pValue ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
}

bool TBaseVirtualTree::Checked(PVirtualNode pNode) const {
  return pNode != nullptr && VirtualTreeIsChecked(pNode->CheckState);
}

std::uint32_t TBaseVirtualTree::GetCheckedCount() const {
  return static_cast<std::uint32_t>(
      std::count_if(fRows.begin(), fRows.end(), [](PVirtualNode node) { return VirtualTreeIsChecked(node->CheckState); }));
}

// Counts plain unchecked boxes only. Mixed, pressed and disabled ones are left out, so this and
// GetCheckedCount need not add up to the number of rows.
std::uint32_t TBaseVirtualTree::GetUnCheckedCount() const {
  return static_cast<std::uint32_t>(std::count_if(fRows.begin(), fRows.end(), [](PVirtualNode node) {
    return node->CheckState == TCheckState::csUncheckedNormal;
  }));
}

void TBaseVirtualTree::Checkall() { SetCheckStateForAll(TCheckState::csCheckedNormal); }

void TBaseVirtualTree::SetCheckStateForAll(TCheckState pState) {
  BeginUpdate();
  try {
    // Each node still passes through OnChecking, so a handler can keep single rows as they are;
    // the header then ends up mixed.
    for (const PVirtualNode node : fRows)
      if (!IsCheckStateDisabled(node->CheckState)) SetCheckState(node, pState);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TBaseVirtualTree::SetShowMasterCheckbox(bool pValue) {
  fShowMasterCheckbox = pValue;
  // Without columns there is no header cell to show the box; the flag then waits for EndUpdate or
  // a check to set it.
  if (Header().ColumnCount() > 0) fMasterCheckboxShown = pValue;
  if (pValue && fUpdateCount == 0) SetMasterCheckState(GetOverallCheckState());
  // Called even when the state is the same, because the box itself may have appeared or gone.
  MasterCheckStateChanged();
}

// States are compared exactly, so a checked row beside a disabled checked one already gives mixed.
TCheckState TBaseVirtualTree::GetOverallCheckState() const {
  if (fRows.empty()) return TCheckState::csUncheckedNormal;
  const TCheckState first = fRows.front()->CheckState;
  for (const PVirtualNode node : fRows)
    if (node->CheckState != first) return TCheckState::csMixedNormal;
  return first;
}

void TBaseVirtualTree::SetMasterCheckState(TCheckState pState) {
  if (fMasterCheckState == pState) return;
  fMasterCheckState = pState;
  MasterCheckStateChanged();
}

void TBaseVirtualTree::RecomputeMasterIfShown() {
  if (fUpdateCount == 0 && fShowMasterCheckbox && fMasterCheckboxShown) SetMasterCheckState(GetOverallCheckState());
}

void TBaseVirtualTree::ClickCheckBox(PVirtualNode pNode) {
  if (pNode == nullptr || pNode->CheckType == TCheckType::ctNone) return;
  const TCheckState next = NextCheckState(pNode->CheckState);
  if (next != pNode->CheckState) SetCheckState(pNode, next);
}

void TBaseVirtualTree::ClickHeader(int pColumn, TVTMouseButton pButton, TShiftState pShift, bool pOnCheckbox) {
  THeaderHitInfo hit;
  hit.Column = pColumn;
  hit.Button = pButton;
  hit.Shift = pShift;
  hit.HitPosition = THeaderHitPositions{THeaderHitPosition::hhiOnColumn};
  if (pOnCheckbox && pColumn == 0 && fShowMasterCheckbox && pButton == TVTMouseButton::mbLeft) {
    hit.HitPosition.Include(THeaderHitPosition::hhiOnCheckbox);
    fMasterCheckboxShown = true;
    const TCheckState next = NextCheckState(fMasterCheckState);
    // This state is provisional: the update in the next call recomputes it from the rows. With
    // three unchecked rows, one of them disabled, the header turns checked and then settles at
    // mixed.
    SetMasterCheckState(next);
    SetCheckStateForAll(next);
  }
  if (fEvents.OnHeaderClick) fEvents.OnHeaderClick(hit);
}

// Compares screen positions, not column numbers: with column 0 hidden, column 1 at position 2 and
// column 2 at position 0, the result is 2.
int TBaseVirtualTree::MainColumn() const {
  const IColumnSetHeader& header = Header();
  int result = -1;
  int resultPosition = 0;
  for (int column = 0; column < header.ColumnCount(); ++column) {
    if (!header.Visible(column)) continue;
    const int position = header.Position(column);
    if (result < 0 || position < resultPosition) {
      result = column;
      resultPosition = position;
    }
  }
  return result;
}

// --- sorting ---

void TBaseVirtualTree::SortTree() {
  // Only with fAutoSort does a sort wait for the end of the update; otherwise it runs at once,
  // even inside the bracket.
  if (fUpdateCount > 0 && fAutoSort) {
    fSortPending = true;
    return;
  }
  const int column = Header().SortColumn();
  if (column < 0 || fRows.size() < 2) return;
  const bool descending = Header().SortDirection() == TSortDirection::sdDescending;

  fOperationCancelled = false;
  const TVirtualTreeOperationScope operation(fEvents, TVTOperationKind::okSortTree, fOperationCount);
  // A cancel request is read once, right after OnStartOperation, before the costly work of making
  // data for every row.
  if (std::exchange(fOperationCancelled, false) || (!fEvents.OnCompareNodes && !fEvents.OnSortNodes)) return;
  MakeAllData();
  // Sorted on a copy, so that a comparison that throws leaves the rows as
  // they were.
  std::vector<PVirtualNode> sorted = fRows;
  bool handled = false;
  // A handler that reports the sort as handled must leave the same nodes in the vector, each once,
  // as the result replaces fRows unchecked.
  if (fEvents.OnSortNodes) fEvents.OnSortNodes(sorted, column, descending, handled);
  if (!handled) {
    if (!fEvents.OnCompareNodes) return;
    std::stable_sort(sorted.begin(), sorted.end(), [&](PVirtualNode a, PVirtualNode b) {
      int result = 0;
      fEvents.OnCompareNodes(a, b, column, result);
      // Descending flips the test instead of reversing the result, so rows that compare equal keep
      // their present order in both directions.
      return descending ? result > 0 : result < 0;
    });
  }
  LayoutAboutToBeChanged();
  fRows = std::move(sorted);
  Reindex(0);
  ++fRowOrderStamp;
  LayoutChanged();
}

// Equal size, membership in this tree and no repeats together prove that pRows is a reordering of
// fRows. All of it is checked before the first hook, so a throw leaves the tree untouched.
void TBaseVirtualTree::ApplyRowOrder(std::vector<PVirtualNode> pRows) {
  if (pRows.size() != fRows.size()) throw EArgumentException("ApplyRowOrder: not every row is given once");
  std::vector<bool> seen(fRows.size(), false);
  for (const PVirtualNode node : pRows) {
    if (node == nullptr || node->Index >= fRows.size() || fRows[node->Index] != node || seen[node->Index])
      throw EArgumentException("ApplyRowOrder: not every row is given once");
    seen[node->Index] = true;
  }
  // An unchanged order causes no layout change and leaves the stamp alone.
  if (pRows == fRows) return;
  LayoutAboutToBeChanged();
  fRows = std::move(pRows);
  Reindex(0);
  ++fRowOrderStamp;
  LayoutChanged();
}

std::vector<std::uint32_t> TBaseVirtualTree::RowKeys() const {
  std::vector<std::uint32_t> keys;
  keys.reserve(fRows.size());
  for (const PVirtualNode node : fRows) keys.push_back(node->Key);
  return keys;
}

// Entry k of pOrder names the current row that goes to place k. It may cover just the leading
// rows: {2, 0, 1} turns A B C D E into C A B D E.
void TBaseVirtualTree::ApplyRowPermutation(const std::vector<std::uint32_t>& pOrder) {
  if (pOrder.size() > fRows.size()) throw EArgumentException("ApplyRowPermutation: more rows than the tree has");
  std::vector<bool> seen(fRows.size(), false);
  std::vector<PVirtualNode> rows;
  rows.reserve(fRows.size());
  for (const std::uint32_t row : pOrder) {
    // The bound is the size of pOrder, not of the tree, so the covered rows trade places only
    // among themselves and the tail can be appended as it is.
    if (row >= pOrder.size() || seen[row]) throw EArgumentException("ApplyRowPermutation: a row is missing or twice");
    seen[row] = true;
    rows.push_back(fRows[row]);
  }
  for (std::size_t row = pOrder.size(); row < fRows.size(); ++row) rows.push_back(fRows[row]);
  if (rows == fRows) return;
  LayoutAboutToBeChanged();
  fRows = std::move(rows);
  Reindex(0);
  ++fRowOrderStamp;
  LayoutChanged();
}

void TBaseVirtualTree::CancelOperation() {
  // Without a running operation the request is dropped.
  if (fOperationCount > 0) fOperationCancelled = true;
}

}  // namespace qel
