// What the user and the program do with the shell tree's selected node:
// shell commands, a new folder, renaming in place, the context menu, keys
// and the mouse, and the reports of finished operations.

#include <filesystem>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "shell/ChangeNotifier.h"
#include "shell/ItemAttributes.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/ShellControlHelper.h"
#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeModel.h"
#include "shell/controls/ShellTreeViewers.h"

namespace qel {

namespace {

// Carries out commands on the selected node and keeps the nodes in step with what happened on
// disk. Keys lead mostly to InvokeCommandOnSelected, the context menu runs its own navigator, and
// both pass through DoBeforeCommand, where a command can be refused. New folders and renames are
// handled by the tree itself, because they end in or start from the in-place editor. Results are
// reported through DoOperation, which also tells the link about renames. Nodes can disappear while
// events are processed, so later work finds them again by tag or by selection.
bool ShellTreeSamePath(std::string a, std::string b) {
  while (a.size() > 1 && a.ends_with('/')) a.pop_back();
  while (b.size() > 1 && b.ends_with('/')) b.pop_back();
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Returns false when the command is refused, and the marks then stay as they are. For copy, cut
// and paste the old cut marks go before the command runs, so the mark that a new cut sets
// afterwards survives.
bool TQelShellTree::DoBeforeCommand(TBeforeCommandEventArgs& args) {
  if (!fPaneview->BeforeInvokeCommand(args)) return false;
  if (args.Command.In(TShellActions{TShellAction::saCopy, TShellAction::saCut, TShellAction::saPaste})) ClearCutMarks();
  return true;
}

// Walks the loaded nodes at every depth and repaints just those whose mark changes.
void TQelShellTree::ClearCutMarks() {
  std::function<void(const std::vector<std::unique_ptr<TQelShellTreeNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TQelShellTreeNode>>& nodes) {
        for (const auto& node : nodes) {
          if (node->Cut && !node->IsGap()) {
            node->Cut = false;
            NodeChanged(*node);
          }
          walk(node->Children());
        }
      };
  walk(fRoots);
}

// Returns false when nothing is selected, the command is refused, a rename meets a read-only tree,
// the node is not valid or the shell reports an EOSError. For a rename, true means that the editor
// was asked to open, not that the item has a new name.
bool TQelShellTree::InvokeCommandOnSelected(const TShellCommand& command) {
  TQelShellTreeNode* node = Selected();
  if (node == nullptr) return false;
  const TBeforeCommandFunc before = [this](TBeforeCommandEventArgs& args) {
    if (!DoBeforeCommand(args)) args.Cancel = true;
  };
  if (!TShellControlHelper::DoBeforeShellCommand(before, command, node->AbsoluteItemIdList(), TCommandSource::Call))
    return false;
  // Handled here instead of by the shell, so that the new folder can be selected and its name
  // edited at once.
  if (QString::fromStdString(command.ToCommand()).compare("NewFolder", Qt::CaseInsensitive) == 0) {
    CreateDir(node->AbsoluteItemIdList()->DisplayPath(), {}, true);
    return true;
  }
  if (command.Action() == TShellAction::saRename) {
    if (fReadOnly) return false;
    EditSelected();
    return true;
  }
  // The names are collected before the command runs, since the command can change both the
  // clipboard and the selection.
  std::vector<std::string> files;
  if (command.Action() == TShellAction::saPaste) {
    files = TShellControlHelper::GetFilenamesFromClipboard();
    fShellChangeNotifier->AddItemIdList(node->AbsoluteItemIdList(), TNotificationEvents{});
  } else {
    files.push_back(SelectedFolder());
  }
  if (!IsValidNode(node)) return false;
  try {
    node->AbsoluteItemIdList()->InvokeCommand(command);
  } catch (const EOSError&) {
    return false;
  }
  if (command.Action() == TShellAction::saDelete) {
    // With automatic refresh on, the node is not removed by hand here.
    if (!AutomaticRefresh()) DeleteNode(*node);
    DoOperation({TQelShellOperation::sopDelete, TQelShellOperation::sopRemove}, files, {});
  } else if (command.Action() == TShellAction::saPaste) {
    // Pending events may rebuild nodes, so this branch does not use the node pointer again and
    // asks for the selected folder afresh.
    QApplication::processEvents();
    SmartRefresh();
    TQelShellOperations operations{TQelShellOperation::sopPaste, TQelShellOperation::sopAdd};
    // The first source file tells a copy from a move: if /a/x.txt is still there after the paste
    // it was copied, if it is gone it was moved. The test for an empty list protects front();
    // DoOperation then raises no event anyway.
    operations.Include(files.empty() || std::filesystem::exists(files.front()) ? TQelShellOperation::sopCopy
                                                                                : TQelShellOperation::sopMove);
    DoOperation(operations, files, SelectedFolder());
  } else if (command.Action() == TShellAction::saCut) {
    // A cut leaves the item in place until it is pasted, so the node stays and its icon is drawn
    // faded.
    node->Cut = true;
    NodeChanged(*node);
  }
  return true;
}

// Throws EArgumentException for an empty path or a parent that is not valid. Afterwards the new
// folder is looked for in the tree, selected and, with editMode, opened for renaming. If no node
// shows it, the folder still exists and the method returns quietly.
void TQelShellTree::CreateDir(const std::string& path, std::string folderName, bool editMode) {
  if (path.empty()) throw EArgumentException("Parent folder must be specified.");
  const auto parent = TQelItemIdList::Parse(path);
  // Casting a null pointer gives null, so the test below covers a failed parse too.
  auto* concrete = dynamic_cast<TQelItemIdList*>(parent.get());
  if (parent == nullptr || parent->IsInvalid() || concrete == nullptr)
    throw EArgumentException("Parent folder of a new folder must be valid.");
  const auto created = concrete->CreateNewFolder(folderName);
  // The name is read back from the created folder, because the caller may have passed an empty
  // one.
  folderName = created->Name();
  // The tree's own notifier learns of the new folder at once.
  fShellChangeNotifier->AddItemIdList(parent, fNotificationEvents);
  SetSelectedFolder(path);
  TQelShellTreeNode* node = Selected();
  TQelShellTreeNode* added = nullptr;
  // The selection may not have reached the path, so it is compared before a child is added to it.
  // Case and trailing slashes do not count: /home/a/ matches /Home/a.
  if (node != nullptr && ShellTreeSamePath(node->FullPath(), path)) {
    added = AddChildNodeForItem(node, created, TQelShellItemFlags{});
    if (added != nullptr) Resort(node);
    ExpandNode(*node);
  } else if (fMultipleRoots == TMultipleRoots::mrFirstLevel && fFirstLevelRoot != nullptr &&
             parent->Equals(fFirstLevelRoot, TItemIdListComparison::ilcDisplay)) {
    // Here the parent is the folder whose children serve as roots, so the new folder has to appear
    // as a root itself.
    BuildRoots();
  }
  // Without a node from the direct way, captions are compared regardless of case, first among the
  // children and then among the roots.
  const QString wanted = QString::fromStdString(folderName);
  if (added == nullptr && node != nullptr)
    for (const auto& child : node->Children())
      if (QString::fromStdString(child->Caption()).compare(wanted, Qt::CaseInsensitive) == 0) added = child.get();
  if (added == nullptr)
    for (const auto& root : fRoots)
      if (QString::fromStdString(root->Caption()).compare(wanted, Qt::CaseInsensitive) == 0) added = root.get();
  if (added == nullptr) return;
  SetSelected(added);
  if (editMode) {
    setFocus();
    edit(IndexOf(added));
  }
}

// A root has no parent and is not opened for editing, even when the tree is writable.
void TQelShellTree::EditSelected() {
  if (TQelShellTreeNode* node = Selected(); node != nullptr && node->Parent() != nullptr && !fReadOnly)
    edit(IndexOf(node));
}

void TQelShellTree::RenameNode(TQelShellTreeNode& node, const std::string& newName) {
  // The tag must still lead to this very node, and a rename already under way blocks a second one.
  // The counter raised below has to come down again on each way out.
  if (NodeOfTag(node.Tag()) != &node || IsRenaming() || node.AbsoluteItemIdList() == nullptr) return;
  ++fIsRenaming;
  // Path, expansion and tag are noted now, because the rename replaces the node's item and the
  // report needs the old path.
  const std::string oldPath = node.AbsoluteItemIdList()->Path();
  const bool wasExpanded = IsExpanded(node);
  const std::int64_t tag = node.Tag();
  std::shared_ptr<IItemIdList> renamed;
  try {
    // The rename works on a separate item made from the path, so the node still holds its old item
    // if a step throws, and the old caption can be built from it.
    auto copy = TQelItemIdList::CreateFromPath(oldPath);
    const std::string name = TShellControlWidgetHelper::PrepareForRename(copy->Name(), newName, this);
    copy->Rename(name, 0, true);
    renamed = copy;
  } catch (const Exception&) {
    // The old caption comes back and the editor opens again.
    node.SetCaption(EscapeShellTreeCaption(TShellControlHelper::GetDisplayName(
        node.AbsoluteItemIdList(), fFileNameFormat, fShowOptions.Contains(TQelShellShowOption::soShowShellNames))));
    NodeChanged(node);
    --fIsRenaming;
    // The zero timer opens the editor again from the event loop, after the current call has
    // returned. The node is found by tag because it may be gone by then, and with the tree as
    // context object the call is dropped if the tree is destroyed.
    QTimer::singleShot(0, this, [this, tag] {
      if (TQelShellTreeNode* again = NodeOfTag(tag)) edit(IndexOf(again));
    });
    return;
  }
  if (renamed == nullptr || renamed->IsInvalid()) {
    --fIsRenaming;
    return;
  }
  TQelShellTreeNode* parent = node.Parent();
  if (ReplaceItemIdList(node, renamed)) {
    // The loaded children still carry the old path: after docs becomes papers, a child would go on
    // pointing to docs/x. They are dropped and the node is marked as not filled, so that they are
    // read anew.
    DeleteChildren(node);
    node.SetFilled(false);
    if (node.IsFolder()) node.SetHasChildrenButton(true);
    if (parent != nullptr) Resort(parent);
    DoOperation({TQelShellOperation::sopRename}, {oldPath}, renamed->Path());
    // The same node stays selected, but it now stands for another path, so listeners are told.
    NotifySelectionChanged(&node);
    if (wasExpanded) ExpandNode(node);
  } else {
    DoOperation({TQelShellOperation::sopRename}, {oldPath}, renamed->Path());
  }
  --fIsRenaming;
}

// For a rename, the first file is the old path and destination the new one. The link's selection
// list is told first and without regard to a handler, so it is already up to date when OnOperation
// runs. An empty file list reports nothing.
void TQelShellTree::DoOperation(TQelShellOperations operations, const std::vector<std::string>& files,
                                const std::string& destination) {
  if (fShellLink != nullptr && operations.Contains(TQelShellOperation::sopRename) && !files.empty())
    fShellLink->SelectionList().PathWasRenamed(files.front(), destination);
  if (OnOperation && !files.empty()) OnOperation(this, operations, files, destination);
}

// Refuses a node that is not valid and the quick access folder itself. After a successful command
// the quick access roots are emptied, so that they fill again with the new entry.
bool TQelShellTree::PinSelectedToHome() {
  TQelShellTreeNode* node = Selected();
  if (!IsValidNode(node) || node->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_QUICKACCESS)) return false;
  if (!InvokeCommandOnSelected(TShellCommand(TShellAction::saPinToHome))) return false;
  for (const auto& root : fRoots)
    if (root->AbsoluteItemIdList() != nullptr &&
        root->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_QUICKACCESS)) {
      // Quick access is made anew from the bookmarks.
      DeleteChildren(*root);
      root->SetFilled(false);
      root->SetHasChildrenButton(true);
      if (IsExpanded(*root)) {
        // An open root is closed first, so that ExpandNode opens it anew with its children marked
        // as not filled.
        collapse(IndexOf(root.get()));
        ExpandNode(*root);
      }
    }
  return true;
}

void TQelShellTree::keyPressEvent(QKeyEvent* event) {
  // While a name is being edited, Delete, Space or Ctrl+C must not act on the node.
  if (state() == QAbstractItemView::EditingState) {
    QTreeView::keyPressEvent(event);
    return;
  }
  // Keys on the number pad carry an extra modifier. Without removing it, Alt with the pad's left
  // arrow would not equal Alt alone and would miss the history.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool alt = modifiers == Qt::AltModifier;
  // Alt has to be the sole modifier, whereas Ctrl may come with others: Ctrl+Shift+C still copies,
  // but Ctrl+Alt+Left does not move in the history.
  const bool control = (modifiers & Qt::ControlModifier) != 0;
  TQelShellTreeNode* node = Selected();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if ((modifiers & Qt::AltModifier) != 0) {
        static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saProperties)));
        return;
      }
      break;
    case Qt::Key_Escape:
      ClearCutMarks();
      return;
    case Qt::Key_Space:
      // Without a link or boxes, Space keeps its usual meaning in QTreeView.
      if (fShellLink != nullptr && fCheckBoxes && node != nullptr) {
        ToggleChecked(*node);
        return;
      }
      break;
    case Qt::Key_Left:
      if (alt) {
        MoveInHistory(-1);
        return;
      }
      break;
    case Qt::Key_Right:
      if (alt) {
        MoveInHistory(1);
        return;
      }
      break;
    case Qt::Key_Up:
      if (alt) {
        static_cast<void>(GoUp());
        return;
      }
      break;
    case Qt::Key_Delete:
      // A root can be deleted just in the first-level mode, where roots are ordinary children of a
      // folder. The key is used up even when nothing is deleted.
      if (!fReadOnly && node != nullptr &&
          (node->Parent() != nullptr || fMultipleRoots == TMultipleRoots::mrFirstLevel))
        static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saDelete)));
      return;
    case Qt::Key_A:
      if (control) {
        if (fShellLink != nullptr) fShellLink->SelectAll(fViewers);
        return;
      }
      break;
    case Qt::Key_C:
      if (control) {
        static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saCopy)));
        return;
      }
      break;
    case Qt::Key_V:
      if (control) {
        if (!fReadOnly) static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saPaste)));
        return;
      }
      break;
    case Qt::Key_X:
      if (control) {
        if (!fReadOnly) static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saCut)));
        return;
      }
      break;
    case Qt::Key_Asterisk:
      // Asks the event itself, since the pad modifier was removed from the local copy. The pad's
      // asterisk opens one level, while the one on the main keys goes on to QTreeView, which
      // expands the whole branch.
      if (node != nullptr && (event->modifiers() & Qt::KeypadModifier) != 0) {
        ExpandNode(*node);
        scrollTo(IndexOf(node));
        return;
      }
      break;
    case Qt::Key_F2:
      // Goes through the command and not straight to the editor, so that the before-command check
      // can refuse it.
      if (node != nullptr) static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saRename)));
      return;
    case Qt::Key_F5:
      FullRefresh();
      if (fShellLink != nullptr) fShellLink->Refresh(fViewers, TRefreshLevel::rfFull, nullptr);
      return;
    default:
      break;
  }
  QTreeView::keyPressEvent(event);
}

void TQelShellTree::mousePressEvent(QMouseEvent* event) {
  // The extra buttons move in the history, with no key held.
  if (event->modifiers() == Qt::NoModifier &&
      (event->button() == Qt::BackButton || event->button() == Qt::ForwardButton) &&
      event->buttons() == event->button()) {
    MoveInHistory(event->button() == Qt::BackButton ? -1 : 1);
    return;
  }
  TQelShellTreeNode* node = NodeOf(indexAt(event->position().toPoint()));
  // A press below the last node or on a gap does nothing at all.
  if (event->button() == Qt::LeftButton && !IsValidNode(node)) return;
  // A click on the box returns before the base class sees it, so it changes the mark without
  // selecting the node.
  if (event->button() == Qt::LeftButton && fCheckBoxes && fShellLink != nullptr &&
      CheckBoxRect(*node).contains(event->position().toPoint())) {
    ToggleChecked(*node);
    return;
  }
  QTreeView::mousePressEvent(event);
}

void TQelShellTree::mouseDoubleClickEvent(QMouseEvent* event) {
  TQelShellTreeNode* node = NodeOf(indexAt(event->position().toPoint()));
  // A double click counts on the selected node alone.
  if (node == nullptr || node != Selected()) return;
  // A handler replaces the default action entirely.
  if (OnDblClick) {
    OnDblClick(this, *node);
    return;
  }
  // An item that cannot be browsed is opened with its default command; a folder goes on to
  // QTreeView, which expands or collapses it.
  if (ShowFiles() && IsValidNode(node) && !node->AbsoluteItemIdList()->HasAttributes(SFGAO_BROWSABLE)) {
    static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saDefault)));
    return;
  }
  QTreeView::mouseDoubleClickEvent(event);
}

// The menu belongs to the selected node, not to the one under the cursor.
void TQelShellTree::contextMenuEvent(QContextMenuEvent* event) {
  TQelShellTreeNode* node = Selected();
  if (node == nullptr || node->IsGap() || !fContextMenu || !IsValidNode(node)) {
    QTreeView::contextMenuEvent(event);
    return;
  }
  QPoint point = event->globalPos();
  // The menu key has no useful mouse position, so the menu opens at the lower right corner of the
  // node's row.
  if (event->reason() == QContextMenuEvent::Keyboard)
    point = viewport()->mapToGlobal(visualRect(IndexOf(node)).bottomRight());
  TPaneview navigator(fPaneview.get());
  navigator.SetAbsoluteItemIdList(node->AbsoluteItemIdList());
  navigator.SetReadOnly(fReadOnly);
  navigator.SetAsyncContextMenuOperations(AutomaticRefresh());
  navigator.SetShowContextMenuOnTop(ShowOption(TQelShellShowOption::soShowContextMenuOnTop));
  // Rename from the menu is led back to the tree's own editor, and so to the same checks as F2.
  if (!fReadOnly) navigator.SetOnRename([this](TPaneview&) { EditSelected(); });
  std::string verb;
  try {
    verb = navigator.ShowContextMenu(TPoint{point.x(), point.y()}, nullptr, nullptr,
                                     [this](TBeforeCommandEventArgs& args) {
                                       if (!DoBeforeCommand(args)) args.Cancel = true;
                                     });
  } catch (const EPaneviewError&) {
    // A menu that could not be shown may mean that the item is out of date, so its parent is read
    // again.
    if (node->Parent() != nullptr) RefreshNode(node->Parent(), false, false);
    return;
  }
  // The menu has already run the command; the verb it returns serves to bring the nodes into line.
  // Lower case makes the comparisons independent of how the verb is spelled.
  const QString chosen = QString::fromStdString(verb).toLower();
  if (chosen == "delete") {
    if (!AutomaticRefresh()) DeleteNode(*node);
    DoOperation({TQelShellOperation::sopDelete, TQelShellOperation::sopRemove}, {SelectedFolder()}, {});
  } else if (chosen == "cut") {
    node->Cut = true;
    NodeChanged(*node);
  } else if (chosen == "pintohome") {
    for (const auto& root : fRoots)
      if (root->AbsoluteItemIdList() != nullptr &&
          root->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_QUICKACCESS))
        RefreshNode(root.get(), false, false);
  }
}

}  // namespace qel
