// How the shell tree keeps in step with the shell: change notifications
// become node additions, deletions, renames and refreshes, and a folder node
// is compared with the folder's current contents (read in the background).

#include <filesystem>
#include <functional>
#include <unordered_map>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/ShellErrors.h"
#include "shell/ChangeNotifier.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeModel.h"

namespace qel {

namespace {

// Folders with more children than this are read anew instead of compared.
constexpr std::size_t kShellTreeMaxCompared = 500;

// The folder of an item's path (its item may no longer resolve).
std::string ShellTreeParentPath(const std::shared_ptr<IItemIdList>& item) {
  if (item == nullptr) return {};
  // Works on the text alone: "/a/b/c" gives "/a/b". A null item gives an empty path, for which
  // NodesOfPath finds no nodes.
  return std::filesystem::path(item->DisplayPath()).parent_path().string();
}

}  // namespace

void TQelShellTree::ChangeNotificationAsync(TNotificationEvent event, const std::shared_ptr<IItemIdList>& pidl1,
                                            const std::shared_ptr<IItemIdList>& pidl2) {
  // The queued call holds its own reference to the token, so it can ask the token before it
  // touches the tree.
  const std::shared_ptr<ICancellationIndicator> token = fCancellationToken;
  if (token->IsCancellationRequested() || fDestroying || IsRenaming()) return;
  // The notification may come from any thread; the tree changes on the main
  // one, and only while it lives.
  QueueToMainThread([this, token, event, pidl1, pidl2] {
    if (!token->IsCancellationRequested()) ProcessChangeNotification(event, pidl1, pidl2);
  });
}

void TQelShellTree::ProcessChangeNotification(TNotificationEvent event, const std::shared_ptr<IItemIdList>& item1,
                                              const std::shared_ptr<IItemIdList>& item2) {
  // Held here: the items may be a node's own, and the node may go.
  const std::shared_ptr<IItemIdList> pidl1 = item1;
  const std::shared_ptr<IItemIdList> pidl2 = item2;
  // Tested again because an edit may have begun, or the tree may be closing, since the
  // notification was queued.
  if (fDestroying || IsRenaming() || pidl1 == nullptr) return;
  switch (event) {
    case TNotificationEvent::neFileDelete:
    case TNotificationEvent::neDriveRemove:
    case TNotificationEvent::neFolderDelete: {
      // A deleted item no longer resolves: its nodes are found by path.
      const std::vector<TQelShellTreeNode*> nodes = NodesOfPath(pidl1->DisplayPath());
      // Items without a file system path are not found by NodesOfPath, so they are looked up by
      // their item list instead.
      if (nodes.empty()) {
        static_cast<void>(GotoFolderIdList(pidl1, TGotoMode::gmDelete));
        break;
      }
      for (TQelShellTreeNode* node : nodes) {
        if (NodeOfTag(node->Tag()) != node) continue;
        // Both the selection and the parent must be noted before the deletion, as the node cannot
        // be asked afterwards. The selection then moves to the parent folder.
        const bool wasSelected = Selected() == node;
        TQelShellTreeNode* parent = node->Parent();
        DeleteNode(*node);
        if (wasSelected && parent != nullptr) SetSelected(parent);
      }
      break;
    }
    case TNotificationEvent::neFolderUpdate:
    case TNotificationEvent::neNetShare:
      static_cast<void>(GotoFolderIdList(pidl1, TGotoMode::gmRefresh));
      break;
    case TNotificationEvent::neDriveAdd:
    case TNotificationEvent::neShellDriveAdd:
    case TNotificationEvent::neMediaInsert:
    case TNotificationEvent::neMediaRemove:
      // A drive came or went: the roots are compared with the shell again.
      for (const auto& root : fRoots)
        if (!root->IsGap() && IsExpanded(*root)) RefreshNode(root.get(), false, false);
      break;
    case TNotificationEvent::neFolderCreate:
      // When the roots are the subfolders of one folder, a new folder directly below it has no
      // parent node and becomes a root itself. The depth test comes first because an item of depth
      // 0 has no parent to compare.
      if (GotoFolderIdList(pidl1, TGotoMode::gmAdd) == nullptr && fMultipleRoots == TMultipleRoots::mrFirstLevel &&
          fFirstLevelRoot != nullptr && pidl1->Depth() > 0 &&
          pidl1->GetParent()->Equals(fFirstLevelRoot, TItemIdListComparison::ilcDisplay))
        static_cast<void>(AddRoot(pidl1, false));
      break;
    case TNotificationEvent::neFileCreate:
      if (ShowFiles()) static_cast<void>(GotoFolderIdList(pidl1, TGotoMode::gmAdd));
      break;
    case TNotificationEvent::neFileRename:
    case TNotificationEvent::neFolderRename:
      ProcessRename(pidl1, pidl2);
      return;
    default:
      return;
  }
}

// A rename within a folder keeps the node and gives it the new item: "/a/x" to "/a/y" changes and
// resorts it. A move from "/a/x" to "/b/x" deletes the node and refreshes the nodes of "/b"
// instead.
void TQelShellTree::ProcessRename(const std::shared_ptr<IItemIdList>& pidl1,
                                  const std::shared_ptr<IItemIdList>& pidl2) {
  const std::vector<TQelShellTreeNode*> old = NodesOfPath(pidl1->DisplayPath());
  // The path is tried first because the old item may no longer resolve; the search by item list
  // covers items without a path.
  TQelShellTreeNode* node = old.empty() ? GotoFolderIdList(pidl1, TGotoMode::gmFind) : old.back();
  const bool valid = pidl2 != nullptr && !pidl2->IsInvalid();
  if (node != nullptr) {
    if (!valid) {
      // The new item is unusable, so the parent folder is read again to show what is there now.
      static_cast<void>(GotoFolderIdList(pidl1, TGotoMode::gmRefreshParent));
    } else {
      TQelShellTreeNode* other = GotoFolderIdList(pidl2, TGotoMode::gmFind);
      if (other != nullptr && other != node) {
        // The new name has a node already: the old one goes.
        DeleteNode(*node);
        return;
      }
      if (other == nullptr) {
        const bool sameParent = ShellTreeParentPath(pidl1) == ShellTreeParentPath(pidl2);
        if (sameParent) {
          TQelShellTreeNode* parent = node->Parent();
          // ReplaceItemIdList returns false after deleting the node, which is why the parent was
          // fetched beforehand. The new caption may belong elsewhere in the order, hence the
          // sorting.
          if (ReplaceItemIdList(*node, pidl2) && parent != nullptr) Resort(parent);
        } else {
          // Moved to another folder: the node leaves this one.
          DeleteNode(*node);
        }
      }
    }
  } else {
    // The old name had no node, so the folder is read again and the new name can turn up in it.
    for (TQelShellTreeNode* parent : NodesOfPath(ShellTreeParentPath(pidl1))) RefreshNode(parent, false, true);
  }
  // Moved to another folder: the new parent is read again.
  if (valid && ShellTreeParentPath(pidl1) != ShellTreeParentPath(pidl2))
    for (TQelShellTreeNode* parent : NodesOfPath(ShellTreeParentPath(pidl2))) RefreshNode(parent, false, true);
}

// The same folder can appear in several places, for example below a drive and as a root, so all
// its nodes are collected. The walk does not look below a match.
std::vector<TQelShellTreeNode*> TQelShellTree::NodesOfPath(const std::string& path) const {
  std::vector<TQelShellTreeNode*> found;
  // Only absolute file system paths are searched; other display names match no node.
  if (path.empty() || !path.starts_with('/')) return found;
  std::function<void(const std::vector<std::unique_ptr<TQelShellTreeNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TQelShellTreeNode>>& nodes) {
        for (const auto& node : nodes) {
          if (node->IsGap() || node->AbsoluteItemIdList() == nullptr) continue;
          const std::string own = node->AbsoluteItemIdList()->Path();
          if (own == path) {
            found.push_back(node.get());
          } else if (own.empty() || own == "/" || path.starts_with(own + "/")) {
            walk(node->Children());
          }
        }
      };
  walk(fRoots);
  return found;
}

// Returns false when the node has been deleted, and the caller must not use it after that.
bool TQelShellTree::ReplaceItemIdList(TQelShellTreeNode& node, const std::shared_ptr<IItemIdList>& item) {
  // Both items change: sorting and dragging use the relative one.
  node.SetItemIdLists(item, item->GetLastPart());
  TPaneview navigator(fPaneview.get());
  try {
    navigator.SetAbsoluteItemIdList(item);
  } catch (const EPaneviewError&) {
    DeleteNode(node);
    return false;
  }
  // The new name may no longer pass the tree's filter, and then the node has to go.
  if (!navigator.FilterMatch()) {
    DeleteNode(node);
    return false;
  }
  // A caption set by the OnAddFolder handler survives the rename.
  if (!node.HasFlag(TQelShellItemFlag::sitCustomCaption))
    node.SetCaption(EscapeShellTreeCaption(TShellControlHelper::GetDisplayName(
        item, fFileNameFormat, fShowOptions.Contains(TQelShellShowOption::soShowShellNames))));
  // -1 and the dropped work item make the node ask for its icon again at its next painting, which
  // NodeChanged brings about.
  node.ImageIndex = -1;
  node.NodeWorkItem = nullptr;
  NodeChanged(node);
  return true;
}

// An expanded node is compared with its folder in the background, while a collapsed one only loses
// its children and is read at the next expansion. Sticky nodes are left alone.
void TQelShellTree::RefreshNode(TQelShellTreeNode* node, bool recursive, bool fullRefresh) {
  if (node == nullptr || node->IsGap() || node->HasFlag(TQelShellItemFlag::sitSticky) ||
      NodeOfTag(node->Tag()) != node)
    return;
  if (fullRefresh && node->Parent() != nullptr) {
    node->ImageIndex = -1;
    node->NodeWorkItem = nullptr;
    NodeChanged(*node);
  }
  if (IsExpanded(*node) && node->Filled()) {
    if (node->HasFlag(TQelShellItemFlag::sitFilledAsync)) return;  // being read now
    // With 500 children the folder is still compared; with 501 it is emptied and read from
    // scratch.
    if (node->Children().size() > kShellTreeMaxCompared) {
      // Read anew, and the selected child selected again by its caption.
      const TQelShellTreeNode* selected = Selected();
      // The caption is copied now because DeleteChildren destroys the selected child.
      const std::string caption = selected != nullptr && selected->Parent() == node ? selected->Caption() : "";
      DeleteChildren(*node);
      node->SetFilled(false);
      node->SetHasChildrenButton(true);
      collapse(IndexOf(node));
      ExpandNode(*node);
      if (!caption.empty()) {
        const std::int64_t tag = node->Tag();
        // The reselection waits under the node's tag, because the children may still be on their
        // way from the background.
        fPendingReselect[tag] = caption;
      }
      return;
    }
    StartFill(*node, true, recursive, fullRefresh);
    return;
  }
  if (!IsExpanded(*node) && node->HasChildrenButton() && node->HasChildNodes()) {
    // Read again when next expanded.
    DeleteChildren(*node);
    node->SetFilled(false);
    node->SetHasChildrenButton(true);
    NodeChanged(*node);
  }
}

// Brings the children in line with the folder's listing and keeps the nodes of items that are
// still there, with their state. If a folder shows a, b and c and the listing has b, c and d, then
// a is deleted and d added.
void TQelShellTree::MergeRefresh(TQelShellTreeNode& node, std::vector<TShellTreeFillEntry> entries, bool failed,
                                 bool recursive, bool fullRefresh) {
  if (failed) {
    // The folder is gone or cannot be read: its node shows no children.
    DeleteChildren(node);
    node.SetHasChildrenButton(false);
    NodeChanged(node);
    // An item that cannot be reloaded is gone, so its node goes as well; a root stays, without
    // children. Nothing may use the node after this.
    if (node.Parent() != nullptr && node.AbsoluteItemIdList() != nullptr && node.AbsoluteItemIdList()->Reload() == false)
      DeleteNode(node);
    return;
  }
  // Each child strikes its own path from this map, so what is left at the end has no node yet.
  std::unordered_map<std::string, TShellTreeFillEntry*> listed;
  for (auto& entry : entries) listed.emplace(entry.Item->DisplayPath(), &entry);
  // Collected first, as deleting a node changes the list this loop runs over.
  std::vector<TQelShellTreeNode*> gone;
  for (const auto& child : node.Children()) {
    const auto& item = child->AbsoluteItemIdList();
    const auto found = item != nullptr ? listed.find(item->DisplayPath()) : listed.end();
    if (found == listed.end()) {
      // Sticky nodes were added on request and may be missing from the listing on purpose, for
      // example hidden items.
      if (!child->HasFlag(TQelShellItemFlag::sitSticky)) gone.push_back(child.get());
      continue;
    }
    listed.erase(found);
  }
  for (TQelShellTreeNode* child : gone) DeleteNode(*child);
  bool added = false;
  // While a caption is being edited, vanished nodes are still removed but no new ones are added.
  if (state() != QAbstractItemView::EditingState) {
    for (auto& entry : entries) {
      if (!listed.contains(entry.Item->DisplayPath())) continue;
      if (AddChildNode(&node, entry, TQelShellItemFlags{}) != nullptr) added = true;
    }
  }
  if (!node.HasChildNodes()) {
    node.SetHasChildrenButton(false);
    NodeChanged(node);
  }
  if (added) Resort(&node);
  if (recursive) {
    // Copied because RefreshNode may change the tree. It goes only one level down here; deeper
    // expanded levels follow when each child's own reading is merged with the same flag.
    std::vector<TQelShellTreeNode*> children;
    for (const auto& child : node.Children()) children.push_back(child.get());
    for (TQelShellTreeNode* child : children) RefreshNode(child, recursive, fullRefresh);
  }
}

void TQelShellTree::FullRefresh() {
  if (!isEnabled() || !fInitialized) return;
  // A tree without roots has nothing to compare and builds them instead.
  if (fRoots.empty()) {
    BuildRoots();
    return;
  }
  std::vector<TQelShellTreeNode*> roots;
  for (const auto& root : fRoots) roots.push_back(root.get());
  for (TQelShellTreeNode* root : roots) RefreshNode(root, true, true);
}

void TQelShellTree::SmartRefresh() {
  TQelShellTreeNode* node = Selected();
  if (node == nullptr) return;
  if (node->Caption().empty() && node->Parent() != nullptr) node = node->Parent();
  RefreshNode(node, true, false);
  if (!AutomaticRefresh()) {
    // The parents of nodes marked as cut are collected before any refresh, as a refresh can delete
    // children while the walk is still running over them.
    std::vector<TQelShellTreeNode*> cut;
    std::function<void(const std::vector<std::unique_ptr<TQelShellTreeNode>>&)> walk =
        [&](const std::vector<std::unique_ptr<TQelShellTreeNode>>& nodes) {
          for (const auto& child : nodes) {
            if (child->Cut && child->Parent() != nullptr) cut.push_back(child->Parent());
            walk(child->Children());
          }
        };
    walk(fRoots);
    for (TQelShellTreeNode* parent : cut) RefreshNode(parent, false, false);
  }
  if (fCheckBoxes && fShellLink != nullptr) UpdateCheckStatesUpward(node);
}

void TQelShellTree::Refresh(TRefreshLevel level, const std::shared_ptr<IItemIdList>& item) {
  switch (level) {
    case TRefreshLevel::rfFull:
      FullRefresh();
      return;
    case TRefreshLevel::rfSmart:
      SmartRefresh();
      return;
    case TRefreshLevel::rfCheckboxes:
      if (item != nullptr) {
        // With an empty selection list the states of the whole tree are updated at once, without
        // searching for the item.
        if (fShellLink != nullptr && fShellLink->SelectionList().Count() == 0)
          UpdateCheckStates(nullptr);
        else
          static_cast<void>(GotoFolderIdList(item, TGotoMode::gmRefreshRecursive));
      } else {
        UpdateCheckStates(nullptr);
      }
      return;
  }
  // Reached only with a value outside the levels handled above, as each of those returns.
  throw EInvalidOperation("Unknown TRefreshLevel");
}

}  // namespace qel
