// The shell tree's check boxes: the link's selection list shown as
// tri-state boxes, settled by check-box work items, changed by a click on
// the box or by Space.

#include <QtGui/QGuiApplication>

#include "core/threading/WorkerThreadPool.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/WorkItemCheckBox.h"
#include "shell/controls/SelectionStateImages.h"
#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeDelegate.h"
#include "shell/controls/ShellTreeModel.h"
#include "shell/controls/ShellTreeViewers.h"

namespace qel {

// Ties the tree's check boxes to the selection list of a link. SetShellLink moves the registration
// of fViewers from the old link to the new one, and losing the link switches the boxes off.
// UpdateCheckStates turns nodes into work items for the thread pool, while SetNodeCheckState takes
// a settled state by the node's tag. A user's change goes through ToggleChecked into the node.
void TQelShellTree::SetShellLink(TQelShellLink* link) {
  if (link == fShellLink) return;
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fViewers);
  fShellLink = link;
  if (fShellLink != nullptr) fShellLink->RegisterShellControl(fViewers);
  if (fShellLink == nullptr && fCheckBoxes) SetCheckboxes(false);
}

void TQelShellTree::SetCheckboxes(bool value) {
  // Check boxes show a link's selection list; without one they stay off.
  if (value && fShellLink == nullptr) value = false;
  fCheckBoxes = value;
  if (!value)
    fStateImages.reset();
  else if (!fStateImages)
    fStateImages = std::make_unique<TQelSelectionStateImageList>(*this);
  if (value) Refresh(TRefreshLevel::rfCheckboxes, nullptr);
  // A row's size hint includes the box, so the rows need a new layout as well as a repaint.
  scheduleDelayedItemsLayout();
  viewport()->update();
}

void TQelShellTree::UpdateCheckStates(TQelShellTreeNode* node) {
  if (fShellLink == nullptr || !fCheckBoxes || fRoots.empty()) return;
  const std::weak_ptr<ICheckBoxViewer> viewer = fViewers;
  // Visits the node and the children loaded below it. A gap or a disabled node is not queued
  // itself, but its children are still visited.
  std::function<void(TQelShellTreeNode&)> queue = [&](TQelShellTreeNode& each) {
    if (!each.IsGap() && each.StateIndex != static_cast<int>(TQelSelectionState::ssDisabled) &&
        each.AbsoluteItemIdList() != nullptr) {
      TWorkerThreadPool::Instance()->AddWorkItem(
          New<TCheckBoxWorkItem>(each.AbsoluteItemIdList(), fShellLink->SelectionList(), viewer, each.Tag(),
                                 each.CancellationToken())
              ->AsWorkItem(),
          TPriority::Normal);
    }
    for (const auto& child : each.Children()) queue(*child);
  };
  if (node != nullptr) {
    queue(*node);
    return;
  }
  for (const auto& root : fRoots) queue(*root);
}

void TQelShellTree::UpdateCheckStatesUpward(TQelShellTreeNode* node) {
  for (TQelShellTreeNode* each = node; each != nullptr; each = each->Parent()) UpdateCheckStates(each);
}

// The tag stands in for a pointer because the node may be gone by the time its state is known; a
// tag without a node is ignored.
void TQelShellTree::SetNodeCheckState(std::int64_t tag, TQelSelectionState state) {
  if (TQelShellTreeNode* node = NodeOfTag(tag)) node->SetCheckState(state);
}

void TQelShellTree::ToggleChecked(TQelShellTreeNode& node) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  node.SetChecked(!node.Checked());
  QGuiApplication::restoreOverrideCursor();
}

void TQelShellTree::DoTreeNodeCheckStateChanged(TQelShellTreeNode& node, TQelSelectionState state) {
  if (OnTreeNodeCheckStateChanged) OnTreeNodeCheckStateChanged(this, node, state);
}

// Uses the same arithmetic as the delegate's paint, so that a click lands where the box is drawn;
// the two must change together. In a row 24 pixels high, an image 16 high starts 4 below the row's
// top. The empty rectangle contains no point, so no click can hit it.
QRect TQelShellTree::CheckBoxRect(const TQelShellTreeNode& node) const {
  if (!fCheckBoxes || !fStateImages) return {};
  const QRect row = visualRect(IndexOf(&node));
  if (!row.isValid()) return {};
  return {row.left() + TShellTreeDelegate::kStateGap, row.top() + (row.height() - fStateImages->Height()) / 2,
          fStateImages->Width(), fStateImages->Height()};
}

}  // namespace qel
