/*
 * Keeps the nodes' rows, items, styles and check states, and calls back into the tree that owns
 * them, so a node must not outlive its tree. Style and check state changes report themselves
 * through NodeChanged, while a caller that replaces the item or caption has to do so itself. The
 * check state is fetched from the link's selection list on first use, and SetChecked writes the
 * user's choice back to that list.
 */
#include "shell/controls/ShellTreeNode.h"

#include <atomic>

#include "shell/ChangeNotifier.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/ShellTree.h"

namespace qel {

// Tags start at 1 and are not reused, so a new node at a deleted node's address is not mistaken
// for it.
std::int64_t TQelShellTreeNode::NextTag() noexcept {
  static std::atomic<std::int64_t> next{1};
  return next.fetch_add(1);
}

TQelShellTreeNode::TQelShellTreeNode(TQelShellTree& tree, TQelShellTreeNode* parent) : fTree(tree), fParent(parent) {}

TQelShellTreeNode::~TQelShellTreeNode() {
  // Cancelled first, so that queued work drops its result before the node is taken apart.
  fCancellationToken.Cancel();
  // Children first, so each is still below its parent while it goes.
  fChildren.clear();
  fTree.ForgetNode(*this);
}

int TQelShellTreeNode::Level() const noexcept {
  int level = 0;
  for (const TQelShellTreeNode* node = fParent; node != nullptr; node = node->fParent) ++level;
  return level;
}

int TQelShellTreeNode::Index() const {
  const auto& siblings = fParent != nullptr ? fParent->fChildren : fTree.Roots();
  // The cached row is trusted only if this node really stands there. Otherwise all siblings are
  // renumbered, which makes their next lookups quick as well.
  if (fRow >= 0 && fRow < static_cast<int>(siblings.size()) && siblings[static_cast<std::size_t>(fRow)].get() == this)
    return fRow;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    siblings[i]->fRow = static_cast<int>(i);
  }
  return siblings[static_cast<std::size_t>(fRow)].get() == this ? fRow : -1;
}

void TQelShellTreeNode::SetItemIdLists(std::shared_ptr<IItemIdList> absolute, std::shared_ptr<IItemIdList> relative) {
  fAbsoluteItemIdList = std::move(absolute);
  fRelativeItemIdList = std::move(relative);
}

TQelShellFolder TQelShellTreeNode::SpecialFolder() const {
  return fAbsoluteItemIdList != nullptr ? fAbsoluteItemIdList->SpecialFolder() : TQelShellFolder::SF_INVALID;
}

std::string TQelShellTreeNode::FullPath() const {
  if (fAbsoluteItemIdList == nullptr) return {};
  return fAbsoluteItemIdList->DisplayName(TItemIdListDisplayNameFormat::dnfPreferPhysical);
}

void TQelShellTreeNode::SetTextColor(QColor color) {
  fTextColor = std::move(color);
  fTree.NodeChanged(*this);
}

void TQelShellTreeNode::SetTextStyle(TFontStyles style) {
  fTextStyle = style;
  fTree.NodeChanged(*this);
}

TQelSelectionState TQelShellTreeNode::CheckState() {
  if (StateIndex < 0) {
    TQelShellLink* link = fTree.ShellLink();
    bool isSubItemOf = false;
    StateIndex = static_cast<int>(link != nullptr && fAbsoluteItemIdList != nullptr
                                      ? link->SelectionList().IsPIDLSelected(fAbsoluteItemIdList, isSubItemOf)
                                      : TQelSelectionState::ssUnused);
  }
  return static_cast<TQelSelectionState>(StateIndex);
}

void TQelShellTreeNode::SetCheckState(TQelSelectionState state) {
  if (StateIndex == static_cast<int>(state)) return;
  const int old = StateIndex;
  StateIndex = static_cast<int>(state);
  fTree.NodeChanged(*this);
  // The first determination of a state is no change, so it raises no event.
  if (old >= 0) fTree.DoTreeNodeCheckStateChanged(*this, state);
}

void TQelShellTreeNode::SetChecked(bool value) {
  TQelShellLink* link = fTree.ShellLink();
  if (link == nullptr || fAbsoluteItemIdList == nullptr) return;
  // Also determines a state not read yet, so the SetCheckState below sees a known old value and
  // raises the event.
  const TQelSelectionState state = CheckState();
  if (state == TQelSelectionState::ssUnused || state == TQelSelectionState::ssDisabled) return;
  SetCheckState(value ? TQelSelectionState::ssChecked : TQelSelectionState::ssUnChecked);
  if (value)
    link->SelectionList().AddPIDLToSelection(fAbsoluteItemIdList);
  else
    link->SelectionList().RemovePIDLFromSelection(fAbsoluteItemIdList);
  fTree.UpdateCheckStates(this);
}

int TQelShellTreeNode::Compare(const std::shared_ptr<IItemIdList>& absoluteItemIdList) const {
  if (fAbsoluteItemIdList == nullptr || absoluteItemIdList == nullptr) return 0;
  const std::int32_t result = fAbsoluteItemIdList->CompareTo(absoluteItemIdList, TItemIdListComparison::ilcDisplay);
  return result == 0 ? 0 : static_cast<std::int16_t>(result & 0xFFFF);
}

}  // namespace qel
