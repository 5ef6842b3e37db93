// How the shell tree finds, makes and selects the node of an item, what a
// selection change tells the linked controls, and the history.

#include <QtCore/QString>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/logging/DebugLog.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/ShellPaths.h"
#include "shell/ItemAttributes.h"
#include "shell/NavigationHistory.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeModel.h"
#include "shell/controls/ShellTreeViewers.h"

namespace qel {

namespace {

// Null matches nothing, not even another null. Items that are not exactly equal still count as the
// same when they lie at the same depth and their display paths differ at most in case.
bool ShellTreeSameItem(const std::shared_ptr<IItemIdList>& a, const std::shared_ptr<IItemIdList>& b) {
  if (a == nullptr || b == nullptr) return false;
  if (a->Equals(b, TItemIdListComparison::ilcExact)) return true;
  if (a->Depth() != b->Depth()) return false;
  return QString::fromStdString(a->DisplayPath()).compare(QString::fromStdString(b->DisplayPath()),
                                                          Qt::CaseInsensitive) == 0;
}

// The depths must differ by exactly one, so a parent at depth 2 only accepts a child at depth 3,
// and an item of depth 0 is nobody's child. The cheap depth test runs first, because asking for
// the parent can throw.
bool ShellTreeIsDirectChild(const std::shared_ptr<IItemIdList>& parent, const std::shared_ptr<IItemIdList>& child) {
  if (parent == nullptr || child == nullptr || child->Depth() != parent->Depth() + 1 || child->Depth() == 0) return false;
  if (child->IsSpecialFolder(TQelShellFolder::SF_QUICKACCESS)) return false;
  try {
    return ShellTreeSameItem(child->GetParent(), parent);
  } catch (const Exception&) {
    // An item whose parent cannot be determined counts as no child, so the search goes on instead
    // of failing.
    return false;
  }
}

// Qt stacks override cursors, so each one set needs exactly one restore. The destructor does that
// on every return path of GotoFolderIdList, nested calls included; a copy would restore twice,
// hence the deleted copy operations.
class TShellTreeCursorGuard {
 public:
  explicit TShellTreeCursorGuard(bool wait) : fWait(wait) {
    if (fWait) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TShellTreeCursorGuard() {
    if (fWait) QGuiApplication::restoreOverrideCursor();
  }
  TShellTreeCursorGuard(const TShellTreeCursorGuard&) = delete;
  TShellTreeCursorGuard& operator=(const TShellTreeCursorGuard&) = delete;

 private:
  const bool fWait;
};

}  // namespace

// Walks from each suitable root towards the target, entering at each level the child that is the
// target or contains it. "found" is the target's own node and "reached" the deepest node on the
// way; ApplyGotoMode then acts on them as the mode demands. The result may be nullptr even though
// the selection has moved, since gmSelect settles for the nearest folder reached.
TQelShellTreeNode* TQelShellTree::GotoFolderIdList(const std::shared_ptr<IItemIdList>& targetItem, TGotoMode mode) {
  // Held here: the item may be a node's own, and gmDelete deletes that node.
  const std::shared_ptr<IItemIdList> target = targetItem;
  if (target == nullptr || target->IsInvalid()) return nullptr;
  if (mode == TGotoMode::gmSelect) {
    TQelShellTreeNode* selected = Selected();
    // The target is selected already, so the selection is left alone and no selection event is
    // raised.
    if (IsValidNode(selected) && ShellTreeSameItem(selected->AbsoluteItemIdList(), target)) return selected;
  }
  const TShellTreeCursorGuard cursor(mode == TGotoMode::gmSelect);
  const bool targetIsDesktop = target->Depth() == 0;
  const int targetDepth = target->Depth();
  TQelShellTreeNode* reached = nullptr;
  TQelShellTreeNode* found = nullptr;
  std::vector<TQelShellTreeNode*> roots;
  // The roots are copied because expanding and adding nodes below must not disturb this loop.
  for (const auto& root : fRoots) roots.push_back(root.get());
  for (TQelShellTreeNode* root : roots) {
    if (root->IsGap() || root->AbsoluteItemIdList() == nullptr) continue;
    const auto& rootItem = root->AbsoluteItemIdList();
    // A target of depth 0 may also be looked for below a drives root, which then passes even when
    // the parent test fails.
    if (!rootItem->IsParentOf(target, true, TItemIdListComparison::ilcExact) &&
        !(targetIsDesktop && rootItem->IsSpecialFolder(TQelShellFolder::SF_DRIVES)))
      continue;
    TQelShellTreeNode* current = root;
    reached = root;
    if (target->Equals(rootItem, TItemIdListComparison::ilcDisplay)) {
      found = root;
      break;
    }
    const int rootDepth = rootItem->Depth();
    bool foundHere = false;
    while (true) {
      // Level counts from the root, so adding the root's depth gives the depth of the current
      // node: level 2 below a root of depth 1 is depth 3. For a target of depth 3 nothing further
      // down can match. A target of depth 0 skips the test, which would otherwise stop the walk at
      // once.
      if (!targetIsDesktop && current->Level() + rootDepth >= targetDepth) break;
      if (!IsExpanded(*current)) {
        if (mode == TGotoMode::gmSelect) {
          current->SetHasChildrenButton(true);
          // A node that may not be expanded ends the whole search: no other root is tried and the
          // selection stays as it is.
          if (!CanExpand(*current)) return nullptr;
          ExpandNode(*current);
        } else if (current->HasChildNodes() && !current->HasFlag(TQelShellItemFlag::sitFilledAsync)) {
          // Read again when next expanded.
          DeleteChildren(*current);
          current->SetFilled(false);
          current->SetHasChildrenButton(true);
        }
      }
      bool entered = false;
      for (const auto& child : current->Children()) {
        const auto& item = child->AbsoluteItemIdList();
        if (child->IsGap() || item == nullptr) continue;
        if (ShellTreeSameItem(item, target)) {
          found = child.get();
          foundHere = true;
          break;
        }
        // The child contains the target, so the walk goes one level down. Changing current inside
        // the loop is harmless only because the break follows at once.
        if (item->IsParentOf(target, false, TItemIdListComparison::ilcExact) || ShellTreeIsDirectChild(item, target)) {
          current = child.get();
          entered = true;
          break;
        }
      }
      if (foundHere || !entered) break;
      // The child just entered already lies at the target's depth, so it is taken as the target
      // although ShellTreeSameItem did not match it. With a root of depth 0 and a target of depth
      // 2, this happens on entering a node of level 2.
      if (!targetIsDesktop && current->Level() + rootDepth >= targetDepth) {
        found = current;
        foundHere = true;
        break;
      }
    }
    reached = current;
    if (foundHere) break;
    if (mode == TGotoMode::gmDelete) {
      // An ancestor must not stand in for the item to delete, so the node reached is dropped and
      // the next root is tried.
      reached = nullptr;
      continue;
    }
    // Finding and refreshing never create nodes. They keep the node reached, which a refresh falls
    // back on when no other root has the target.
    if (mode != TGotoMode::gmSelect && mode != TGotoMode::gmAdd && mode != TGotoMode::gmAddSticky) continue;
    const auto& currentItem = current->AbsoluteItemIdList();
    // At least one folder between the current node and the target has no node yet, so the parent
    // is made first. With the current node at depth 1 and a target at depth 4, the call for depth
    // 3 calls for depth 2, which is a direct child and gets added. A select then starts again from
    // the top and gets one level further each time; the add modes return the parent's node
    // instead.
    if (targetDepth - currentItem->Depth() >= 2) {
      TQelShellTreeNode* parentNode = nullptr;
      try {
        parentNode = GotoFolderIdList(target->GetParent(),
                                      mode == TGotoMode::gmSelect ? TGotoMode::gmAddSticky : mode);
      } catch (const EPaneviewError&) {
        parentNode = nullptr;
      }
      if (parentNode != nullptr) return mode == TGotoMode::gmSelect ? GotoFolderIdList(target, mode) : parentNode;
    }
    if (!ShellTreeIsDirectChild(currentItem, target)) continue;
    // No node is added while a caption is being edited. The folder reached stays in "reached", so
    // gmSelect still selects it.
    if (state() == QAbstractItemView::EditingState) break;
    if (mode == TGotoMode::gmAdd && !current->HasChildNodes() && current->HasChildrenButton() &&
        !current->HasFlag(TQelShellItemFlag::sitFilledAsync))
      break;  // its folder is read when expanded
    TDebugLog::LogMessage("GotoFolderIdList() adds a node for " +
                          target->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder) + " to: " +
                          current->Caption());
    TQelShellTreeNode* added = nullptr;
    try {
      // Only gmAdd makes an ordinary node. The other modes mark it sticky, so that MergeRefresh
      // keeps it even when the folder's listing does not contain it.
      added = AddChildNodeForItem(current,
                                  target, mode == TGotoMode::gmAdd ? TQelShellItemFlags{}
                                                                    : TQelShellItemFlags{TQelShellItemFlag::sitSticky});
    } catch (const EPaneviewError&) {
      added = nullptr;
    }
    if (added != nullptr) {
      if (mode != TGotoMode::gmAdd && current->HasFlag(TQelShellItemFlag::sitFilledAsync)) {
        current->SetHasChildrenButton(true);
        expand(IndexOf(current));
      }
      // A fill still running sorts once it ends.
      if (!current->HasFlag(TQelShellItemFlag::sitFilledAsync)) Resort(current);
      found = added;
      reached = added;
    }
    // Only the first root that leads to the target's parent folder gets the new node; later roots
    // are not tried.
    break;
  }
  // Without an exact match the deepest node reached is handed over, so a select ends on the
  // nearest ancestor and a refresh covers the folder that should hold the item.
  ApplyGotoMode(found != nullptr ? found : reached, found, mode);
  // No root leads to the target, so a select may add one and search again. With mrMultipleRoots a
  // target whose first part is the drives folder becomes a root itself. A failed AddRoot must
  // return here, as the repeated search would find no root again and recurse without end.
  if (reached == nullptr && found == nullptr && mode == TGotoMode::gmSelect &&
      (fMultipleRoots == TMultipleRoots::mrAuto || fMultipleRoots == TMultipleRoots::mrMultipleRoots) &&
      CanNavigate(target) && targetDepth > 0) {
    std::shared_ptr<IItemIdList> first = target->GetStartItemIdList(1);
    if (fMultipleRoots == TMultipleRoots::mrMultipleRoots && first->IsSpecialFolder(TQelShellFolder::SF_DRIVES))
      first = target;
    if (AddRoot(first, true) == nullptr) return nullptr;
    return GotoFolderIdList(target, TGotoMode::gmSelect);
  }
  return found;
}

// "reached" is the found node or, without one, the deepest ancestor the search got to. Modes not
// listed, such as gmFind and gmAdd, leave the tree as it is.
void TQelShellTree::ApplyGotoMode(TQelShellTreeNode* reached, TQelShellTreeNode* found, TGotoMode mode) {
  if (reached == nullptr) return;
  switch (mode) {
    case TGotoMode::gmSelect:
      SetSelected(reached);
      break;
    case TGotoMode::gmRefresh:
      // In a tree rooted at a file system folder, nodes below the root are refreshed together with
      // their subfolders; otherwise only the node itself is.
      RefreshNode(reached, !fRootedAtFileSystemFolder.empty() && reached->Parent() != nullptr, true);
      break;
    case TGotoMode::gmRefreshRecursive:
      RefreshNode(reached, true, true);
      break;
    case TGotoMode::gmRefreshParent:
      // A found root has no parent and is left alone. If the item has no node, the nearest
      // ancestor is refreshed in place of the parent.
      if (found != nullptr && found->Parent() != nullptr)
        RefreshNode(found->Parent(), false, true);
      else if (found == nullptr)
        RefreshNode(reached, !fRootedAtFileSystemFolder.empty() && reached->Parent() != nullptr, true);
      break;
    case TGotoMode::gmDelete:
      // Needs the exact node: "reached" may be a parent folder, which must not go with its missing
      // child.
      if (found != nullptr) DeleteNode(*found);
      break;
    default:
      break;
  }
}

std::shared_ptr<IItemIdList> TQelShellTree::SelectedItemIdList() const {
  TQelShellTreeNode* node = Selected();
  return IsValidNode(node) ? node->AbsoluteItemIdList() : nullptr;
}

// Before the tree is initialized the item is only remembered, and SelectedFolder and SpecialFolder
// answer from it. Afterwards the linked component can refuse the navigation, in which case the
// selection stays.
void TQelShellTree::SetSelectedItemIdList(const std::shared_ptr<IItemIdList>& item) {
  if (!fInitialized) {
    fInitialSelection = item;
    return;
  }
  if (CanNavigate(item)) static_cast<void>(GotoFolderIdList(item, TGotoMode::gmSelect));
}

std::string TQelShellTree::SelectedFolder() const {
  if (!fInitialized) return fInitialSelection != nullptr ? fInitialSelection->DisplayPath() : std::string();
  TQelShellTreeNode* node = Selected();
  if (!IsValidNode(node)) return {};
  std::string path = node->AbsoluteItemIdList()->Path();
  // Items without a path of their own are given by their display name, so virtual folders return a
  // text too.
  if (path.empty()) path = node->FullPath();
  return path;
}

// An empty value selects the drives folder. A path that cannot be parsed leaves the selection
// unchanged and is reported only if error messages are on.
void TQelShellTree::SetSelectedFolder(const std::string& value) {
  if (value.empty()) {
    SetSpecialFolder(TQelShellFolder::SF_DRIVES);
    return;
  }
  const auto item = TQelItemIdList::Parse(ExpandPathVariables(value));
  if (item != nullptr && !item->IsInvalid()) {
    SetSelectedItemIdList(item);
  } else if (ShowErrorMessages()) {
    ShowErrorDialog(EOSError(3, value));
  }
}

TQelShellFolder TQelShellTree::SpecialFolder() const {
  if (!fInitialized) return fInitialSelection != nullptr ? fInitialSelection->SpecialFolder() : TQelShellFolder::SF_INVALID;
  TQelShellTreeNode* node = Selected();
  return IsValidNode(node) ? node->SpecialFolder() : TQelShellFolder::SF_INVALID;
}

void TQelShellTree::SetSpecialFolder(TQelShellFolder value) {
  // These values do not stand for one particular folder and are ignored. SpecialFolder returns
  // SF_INVALID without a valid selection, so passing that result back in changes nothing.
  if (value == TQelShellFolder::SF_FILESYSTEMFOLDER || value == TQelShellFolder::SF_UNKNOWN ||
      value == TQelShellFolder::SF_INVALID)
    return;
  SetSelectedItemIdList(TQelItemIdList::CreateForSpecialFolder(value, true));
}

bool TQelShellTree::SelectSubFolder(const std::string& folderName) {
  TQelShellTreeNode* node = Selected();
  if (node == nullptr) return false;
  // The children must exist before they can be searched by caption, hence the expansion first.
  ExpandNode(*node);
  if (!node->HasChildNodes()) return false;
  const QString wanted = QString::fromStdString(folderName);
  for (const auto& child : node->Children()) {
    if (QString::fromStdString(child->Caption()).compare(wanted, Qt::CaseInsensitive) == 0) {
      SetSelected(child.get());
      return true;
    }
  }
  SetSelected(nullptr);
  return true;
}

TQelShellTreeNode* TQelShellTree::AddHiddenItem(const std::string& path) {
  if (path.empty()) return nullptr;
  TQelShellTreeNode* node = GotoFolderIdList(TQelItemIdList::CreateFromPath(path), TGotoMode::gmAddSticky);
  // GotoFolderIdList marks only nodes it adds itself, so a node that was there already gets the
  // flag here.
  if (node != nullptr) node->SetFlag(TQelShellItemFlag::sitSticky, true);
  return node;
}

bool TQelShellTree::GoUp() {
  TQelShellTreeNode* node = Selected();
  if (node == nullptr || node->Parent() == nullptr) return false;
  TQelShellTreeNode* parent = node->Parent();
  // A handler can cancel the command, and then the selection does not move. The command is
  // reported with the parent's item, the folder the tree is about to go to.
  if (!TShellControlHelper::DoBeforeShellCommand(
          [this](TBeforeCommandEventArgs& args) { static_cast<void>(DoBeforeCommand(args)); },
          TShellCommand(TShellAction::saGoUp), parent->AbsoluteItemIdList(), TCommandSource::Call))
    return false;
  SetSelected(parent);
  return true;
}

// With a link the history is the link's own; the tree's private one is used only without a link.
IQelShellHistory& TQelShellTree::History() const {
  if (fShellLink != nullptr) return *fShellLink;
  return *fOwnHistory;
}

void TQelShellTree::MoveInHistory(int delta) {
  // While this is set, SelectionMoved adds nothing to the history, otherwise going back would
  // record the visited item as a new entry.
  fIsMoving = true;
  // A delta of -2 goes two steps back and 3 goes three forward; 0 counts as zero steps back.
  if (delta < 1)
    History().MoveBack(static_cast<std::uint8_t>(-delta));
  else
    History().MoveForward(static_cast<std::uint8_t>(delta));
  // With a link the tree does not select the item here, as the history belongs to the link.
  if (fShellLink == nullptr) SetSelectedItemIdList(History().GetCurrentItemIDList());
  fIsMoving = false;
}

bool TQelShellTree::IsMovePossible(int delta) const { return History().IsMovePossible(delta); }

bool TQelShellTree::CanNavigate(const std::shared_ptr<IItemIdList>& item) {
  return fShellLink == nullptr || fShellLink->CanNavigate(nullptr, item);
}

void TQelShellTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  // Nodes going away with the tree can still move the current index, and such moves must not reach
  // the link or the event handlers.
  if (fDestroying || state() == QAbstractItemView::EditingState) return;
  SelectionMoved(NodeOf(current));
}

void TQelShellTree::SelectionMoved(TQelShellTreeNode* node) {
  if (node == nullptr || node->IsGap()) return;
  const TQelShellTreeNode* parent = node->Parent();
  if (parent != nullptr && parent->AbsoluteItemIdList() != nullptr &&
      (parent->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_QUICKACCESS) ||
       parent->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_LINKS) ||
       parent->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_RECENT)) &&
      TShellControlHelper::ShellExpandToCurrentFolder()) {
    if (auto* item = dynamic_cast<TQelItemIdList*>(node->AbsoluteItemIdList().get())) {
      // Below these folders the node of the link target is selected instead. That raises
      // currentChanged for the other node, which does its own history entry and notification, so
      // this call must return. If no other node is found, it carries on with this one.
      TQelShellTreeNode* other = GotoFolderIdList(item->LinkTarget(), TGotoMode::gmSelect);
      if (other != nullptr && other != node) return;
    }
  }
  if (fShellLink == nullptr && !fIsMoving) History().Add(node->AbsoluteItemIdList());
  NotifySelectionChanged(node);
  if (fExpandOnSelected && node->Parent() != nullptr) {
    // Siblings are collapsed so that only the selected branch stays open on this level.
    for (const auto& sibling : node->Parent()->Children())
      if (sibling.get() != node) collapse(IndexOf(sibling.get()));
    if ((QApplication::mouseButtons() & Qt::LeftButton) == 0) ExpandNode(*node);
  }
}

void TQelShellTree::NotifySelectionChanged(TQelShellTreeNode* node) {
  if (!IsValidNode(node)) return;
  const auto& item = node->AbsoluteItemIdList();
  const std::shared_ptr<IQelShellControl> self = fViewers;
  if (fShellLink != nullptr) fShellLink->SetShowParentFolderItem(node->Parent() != nullptr);
  if (item->HasAttributes(SFGAO_BROWSABLE)) {
    const TQelShellTreeNode* parent = node->Parent();
    const bool viaLink = parent != nullptr && parent->AbsoluteItemIdList() != nullptr &&
                         (parent->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_QUICKACCESS) ||
                          parent->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_LINKS) ||
                          parent->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_RECENT));
    // Below these folders the link is sent to the item's target, and OnSelectionChanged is not
    // raised.
    if (viaLink) {
      auto* concrete = dynamic_cast<TQelItemIdList*>(item.get());
      if (fShellLink != nullptr) fShellLink->PathChanged(self, concrete != nullptr ? concrete->LinkTarget() : item);
      return;
    }
    if (OnSelectionChanged) OnSelectionChanged(this, item);
    if (fShellLink != nullptr) fShellLink->PathChanged(self, item);
    return;
  }
  // A root that is not browsable has no parent folder to report, so nothing is sent for it.
  if (node->Parent() == nullptr) return;
  if (OnSelectionChanged) OnSelectionChanged(this, item);
  if (fShellLink != nullptr) {
    // The folder goes first and the file second, so the linked controls are in the right folder
    // when the file is announced.
    fShellLink->PathChanged(self, node->Parent()->AbsoluteItemIdList());
    fShellLink->FileChanged(self, node->Parent()->AbsoluteItemIdList(), node->RelativeItemIdList());
  }
}

}  // namespace qel
