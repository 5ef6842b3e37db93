#pragma once
// The part of a tree that needs no window: the nodes and their rows, the
// update bracket, check boxes with the header's master check box, the
// selection as node flags, and sorting. The list on screen and the tree for
// tests derive from it and add what a window shows; the protected hooks tell
// them what changed in the rows.
//
// The selection: with a view, the view's selection is authoritative; the
// tree asks for changes through the Request* hooks and the view reports the
// changes it made through ApplySelection. Without a view the defaults apply
// the change to the flags at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/views/VirtualTree.h"
#include "ui/views/VirtualTreeNodePool.h"

namespace qel {

// What a click on a check box in this state turns it into; a disabled box
// keeps its state.
[[nodiscard]] TCheckState NextCheckState(TCheckState pState);
[[nodiscard]] bool IsCheckStateDisabled(TCheckState pState);
// The header box after a node's box changed to pNewState (outside an update):
// one node in the tree: its state; a definite header that no longer agrees:
// mixed; a mixed header: the overall state (pOverall, asked only then).
template <typename TOverall>
[[nodiscard]] TCheckState MasterCheckStateAfterChange(TCheckState pMaster, TCheckState pNewState,
                                                      std::uint32_t pNodeCount, TOverall pOverall) {
  if (pNodeCount == 1) return pNewState;
  if ((pMaster == TCheckState::csCheckedNormal && pNewState != TCheckState::csCheckedNormal) ||
      (pMaster == TCheckState::csUncheckedNormal && pNewState != TCheckState::csUncheckedNormal))
    return TCheckState::csMixedNormal;
  if (pMaster == TCheckState::csMixedNormal) return pOverall();
  return pMaster;
}

// DeleteNodes removes up to this many runs of adjacent rows one by one; more
// are removed in one pass announced as one layout change.
inline constexpr std::size_t kRemovalRunsPerLayoutChange = 16;

class TBaseVirtualTree : public IVirtualTree {
 public:
  TBaseVirtualTree() = default;
  ~TBaseVirtualTree() override;
  TBaseVirtualTree(const TBaseVirtualTree&) = delete;
  TBaseVirtualTree& operator=(const TBaseVirtualTree&) = delete;

  [[nodiscard]] TVirtualTreeEvents& Events() override { return fEvents; }
  [[nodiscard]] const TVirtualTreeEvents& Events() const { return fEvents; }

  PVirtualNode AddChild(std::shared_ptr<IMetaDataFormatter> pData) override;
  void AddChildren(std::uint32_t pFirstKey, std::uint32_t pCount) override;
  [[nodiscard]] std::vector<PVirtualNode> NodesWithKeys(std::span<const std::uint32_t> pKeys) const override;
  void KeysRemoved(std::span<const std::uint32_t> pKeys) override;
  void KeysInserted(std::uint32_t pFirst, std::uint32_t pCount) override;
  std::size_t ReleaseUnusedData(std::uint32_t pFromRow) override;
  [[nodiscard]] std::size_t NodesWithData() const override { return fNodesWithData; }
  [[nodiscard]] bool HasKeyedRows() const override { return fKeyedRows > 0; }
  [[nodiscard]] std::vector<std::uint32_t> RowKeys() const override;
  void ApplyRowPermutation(const std::vector<std::uint32_t>& pOrder) override;
  void DeleteNode(PVirtualNode pNode) override;
  void DeleteNodes(const std::vector<PVirtualNode>& pNodes) override;
  void Clear() override;
  [[nodiscard]] std::uint32_t RootNodeCount() const override { return static_cast<std::uint32_t>(fRows.size()); }
  [[nodiscard]] std::uint32_t TotalCount() const override { return RootNodeCount(); }
  [[nodiscard]] PVirtualNode NodeAt(std::uint32_t pIndex) const override;
  [[nodiscard]] PVirtualNode GetFirst() const override;
  [[nodiscard]] PVirtualNode GetLast() const override;
  [[nodiscard]] PVirtualNode GetNext(PVirtualNode pNode) const override;
  [[nodiscard]] PVirtualNode GetPrevious(PVirtualNode pNode) const override;
  void ForEachNode(const std::function<void(PVirtualNode)>& pVisit) const override;

  void BeginUpdate() override;
  void EndUpdate() override;
  [[nodiscard]] int UpdateCount() const override { return fUpdateCount; }

  [[nodiscard]] bool IsSelected(PVirtualNode pNode) const override { return pNode != nullptr && pNode->Selected; }
  void SetSelected(PVirtualNode pNode, bool pSelected) override;
  [[nodiscard]] std::uint32_t SelectedCount() const override { return fSelectedCount; }
  [[nodiscard]] std::vector<PVirtualNode> GetSelectedNodes() const override;
  [[nodiscard]] PVirtualNode GetFirstSelected() const override;
  void SelectAll() override;
  void InvertSelection() override;
  void ClearSelection() override;
  [[nodiscard]] PVirtualNode FocusedNode() const override { return WithData(fFocusedNode); }
  void SetFocusedNode(PVirtualNode pNode) override { fFocusedNode = pNode; }
  // Nodes that are not selected.
  [[nodiscard]] std::uint32_t UnSelectedCount() const { return RootNodeCount() - fSelectedCount; }

  void SetCheckState(PVirtualNode pNode, TCheckState pState) override;
  void SetChecked(PVirtualNode pNode, bool pValue) override;
  [[nodiscard]] bool Checked(PVirtualNode pNode) const override;
  [[nodiscard]] std::uint32_t GetCheckedCount() const override;
  [[nodiscard]] std::uint32_t GetUnCheckedCount() const override;
  void Checkall() override;
  void SetShowMasterCheckbox(bool pValue) override;
  [[nodiscard]] bool ShowMasterCheckbox() const override { return fShowMasterCheckbox; }
  [[nodiscard]] TCheckState MasterCheckState() const override { return fMasterCheckState; }
  // Whether the header's first column shows its check box.
  [[nodiscard]] bool MasterCheckboxShown() const { return fMasterCheckboxShown; }
  // Unchecked for an empty tree; the first node's state when every node
  // has it; else mixed.
  [[nodiscard]] TCheckState GetOverallCheckState() const;
  // Every node but the disabled ones gets the state (one update).
  void SetCheckStateForAll(TCheckState pState);

  void SortTree() override;
  void ApplyRowOrder(std::vector<PVirtualNode> pRows) override;
  [[nodiscard]] std::uint64_t RowOrderStamp() const override { return fRowOrderStamp; }
  void CancelOperation() override;
  // A whole-tree sort asked for during an update waits for its end.
  void SetAutoSort(bool pValue) { fAutoSort = pValue; }
  [[nodiscard]] bool AutoSort() const { return fAutoSort; }

  // A user's click on a node's check box: the next state through
  // SetCheckState.
  void ClickCheckBox(PVirtualNode pNode);
  // A user's click on a header column. On the master check box (column 0,
  // pOnCheckbox, left button, box shown) every node but the disabled ones
  // takes the box's next state first; OnHeaderClick then reports the click
  // with hhiOnCheckbox, on which a presenter does not sort.
  void ClickHeader(int pColumn, TVTMouseButton pButton = TVTMouseButton::mbLeft, TShiftState pShift = {},
                   bool pOnCheckbox = false);
  void ClickMasterCheckBox() { ClickHeader(0, TVTMouseButton::mbLeft, {}, true); }

  // The visible column leftmost on screen; -1 without one.
  [[nodiscard]] int MainColumn() const override;

 protected:
  // The rows [pFirst, pLast] are about to appear / have appeared.
  virtual void RowsAboutToBeInserted(std::uint32_t /*pFirst*/, std::uint32_t /*pLast*/) {}
  virtual void RowsInserted() {}
  // The rows [pFirst, pLast] are about to go / have gone.
  virtual void RowsAboutToBeRemoved(std::uint32_t /*pFirst*/, std::uint32_t /*pLast*/) {}
  virtual void RowsRemoved() {}
  // Every row is about to go / has gone.
  virtual void RowsAboutToBeCleared() {}
  virtual void RowsCleared() {}
  // The order of the rows is about to change / has changed (Index is new);
  // rows may also have gone: a node no longer at its Index is removed.
  virtual void LayoutAboutToBeChanged() {}
  virtual void LayoutChanged() {}
  // A row's look changed (check box).
  virtual void RowChanged(PVirtualNode /*pNode*/) {}
  // The master check box changed.
  virtual void MasterCheckStateChanged() {}
  // The outermost update starts / ends.
  virtual void UpdateStarted() {}
  virtual void UpdateEnded() {}

  // Selection requests; a view makes them in its selection and reports back
  // through ApplySelection. The defaults change the flags at once.
  virtual void RequestSelection(PVirtualNode pNode, bool pSelected);
  virtual void RequestSelectAll();
  virtual void RequestInvertSelection();
  virtual void RequestClearSelection();
  // After a request or a view's report: some node's selection changed since
  // the last call. The default fires OnChange at once.
  virtual void SelectionChanged();

  // The mirror of the view's selection: sets the flag and fires
  // OnAddToSelection/OnRemoveFromSelection when it changes. Whether it did.
  bool ApplySelection(PVirtualNode pNode, bool pSelected);
  [[nodiscard]] bool SelectionChangePending() const { return fSelectionChangePending; }
  void ClearSelectionChangePending() { fSelectionChangePending = false; }
  // A view calls it after it reported its selection changes.
  void FinishSelectionChanges();

  [[nodiscard]] const std::vector<PVirtualNode>& Rows() const { return fRows; }
  // The node with its data made (OnInitData) when it has a key and no data.
  PVirtualNode WithData(PVirtualNode pNode) const;
  // A keyed node whose data ReleaseUnusedData must keep (a row on screen).
  [[nodiscard]] virtual bool KeepsData(PVirtualNode /*pNode*/) const { return false; }
  [[nodiscard]] PVirtualNode RowOrNull(int pRow) const;

 private:
  void SetMasterCheckState(TCheckState pState);
  void MasterAfterNodeChange(TCheckState pNewState);
  void RecomputeMasterIfShown();
  void ForgetNode(PVirtualNode pNode);
  // Every row's data made, for what compares or walks them all.
  void MakeAllData();
  void Reindex(std::size_t pFrom);

  TVirtualTreeEvents fEvents;
  TVirtualNodePool fPool;
  std::vector<PVirtualNode> fRows;
  PVirtualNode fFocusedNode = nullptr;
  std::uint32_t fSelectedCount = 0;
  int fUpdateCount = 0;
  bool fSelectionChangePending = false;
  bool fShowMasterCheckbox = false;
  bool fMasterCheckboxShown = false;
  TCheckState fMasterCheckState = TCheckState::csUncheckedNormal;
  bool fAutoSort = false;
  bool fSortPending = false;
  int fOperationCount = 0;
  bool fOperationCancelled = false;
  std::uint64_t fRowOrderStamp = 0;
  // Keyed nodes whose data is made.
  mutable std::size_t fNodesWithData = 0;
  std::size_t fKeyedRows = 0;
};

}  // namespace qel
