// The shell list's commands: the shell's commands on the selection and on
// the folder behind the before-command checks, opening and browsing into
// rows, new folders, the keys and the double click, and the reports of the
// file operations that follow.

#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTreeView>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/text/TextCompare.h"
#include "model/ClipboardAccess.h"
#include "platform/FileSystem.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListCollection.h"
#include "shell/ItemQueries.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/ShellLinkHelper.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellListModel.h"
#include "shell/controls/ShellListViewInputFilter.h"

namespace qel {

namespace {

// The shell list's answers to the input of its views: the extra mouse
// buttons move in the history, and a double click on a row opens it.
class TShellListInputFilter final : public TShellListViewInputFilter {
 public:
  explicit TShellListInputFilter(TQelShellList& list) : TShellListViewInputFilter(list), fList(list) {}

 private:
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers) override { return fList.KeyDown(key, modifiers); }

  // The back and forward buttons step one entry through the history, -1 and 1. Every other button
  // answers false.
  bool ButtonPressed(const QMouseEvent& mouse) override {
    if (mouse.button() == Qt::BackButton) {
      fList.MoveInHistory(-1);
      return true;
    }
    if (mouse.button() == Qt::ForwardButton) {
      fList.MoveInHistory(1);
      return true;
    }
    return false;
  }

  // A press of another button, or a double click beside the rows, answers false. ItemDoubleClicked
  // works on the selection, not on the row hit here, so the test only makes sure that some row was
  // hit.
  bool DoubleClicked(QAbstractItemView& view, const QMouseEvent& mouse) override {
    if (mouse.button() != Qt::LeftButton || !view.indexAt(mouse.position().toPoint()).isValid()) return false;
    fList.ItemDoubleClicked();
    return true;
  }

  void StartDrag(Qt::MouseButton button) override { fList.StartDrag(button); }

  TQelShellList& fList;
};

// No file list and a clipboard that raises both come back as an empty vector, so callers need to
// test only for empty.
std::vector<std::string> ShellListClipboardFiles() {
  try {
    if (auto files = GetClipboardAccess()->GetFileList()) return std::move(*files);
  } catch (const EClipboardException&) {
    // An unreadable clipboard holds no files.
  }
  return {};
}

// Any result other than ERROR_SUCCESS counts as not there, including a query that failed for
// another reason.
bool ShellListCommandPathExists(const std::string& path) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, false, status) == platform::winerror::ERROR_SUCCESS;
}

// Must run after the paste, since it tells a move from a copy by what the paste left behind. With
// /a/x and /a/y pasted, only /a/x is looked up: still there gives paste, add and copy; gone gives
// paste, add and move. An empty list counts as a copy, and that test comes first because front()
// needs an element.
TQelShellOperations ShellListPasteOperations(const std::vector<std::string>& files) {
  TQelShellOperations operations{TQelShellOperation::sopPaste, TQelShellOperation::sopAdd};
  // After a move the first source is gone; after a copy it is still there.
  operations.Include(files.empty() || ShellListCommandPathExists(files.front()) ? TQelShellOperation::sopCopy
                                                                        : TQelShellOperation::sopMove);
  return operations;
}

}  // namespace

void TQelShellList::InitInput() {
  new TShellListInputFilter(*this);  // a child object that filters the views
}

void TQelShellList::ClearCutState() {
  // Erasing the tag both tests for a cut row and forgets it, so rows that were not cut keep their
  // look.
  for (int i = 0; i < ItemCount(); ++i)
    if (auto& item = ShellItem(i); fCutTags.erase(item.Tag()) > 0) SetItemGhosted(item, false);
}

// The gate that commands on the selection, the folder and the context menu pass through. The
// navigator is asked first, and the marks of an earlier cut go only once the command is allowed,
// so a refused copy leaves them alone. As this runs before the command, a new cut adds its own
// marks afterwards.
bool TQelShellList::BeforeCommand(TBeforeCommandEventArgs& args) {
  if (!Paneview().BeforeInvokeCommand(args) || args.Cancel) return false;
  if (args.Command == TShellAction::saCopy || args.Command == TShellAction::saCut ||
      args.Command == TShellAction::saPaste)
    ClearCutState();
  return true;
}

// Tells the caller through handled whether the row was dealt with here. While it stays false,
// InvokeCommandOnSelected goes on and hands the command to the shell.
void TQelShellList::HandleOpen(TQelShellListItem& item, bool& handled) {
  handled = false;
  if (SpecialFolder() == TQelShellFolder::SF_BITBUCKET) return;
  const auto absolute = item.AbsoluteItemIdList();
  if (!absolute) return;
  // A folder is browsed into; with FileSystemOnly an archive is not.
  const bool archive = TItemIdListHelper::IsFileAndFolder(absolute);
  // With FileSystemOnly set, an archive fails this test although it is a folder. It then falls
  // through to the link check, and unless it resolves to a folder the shell opens it like a file.
  if (absolute->IsFolder() && !(archive && FileSystemOnly())) {
    auto target = absolute;
    // A search result is parsed anew from its display path, so that the list moves to the object
    // itself and not to the entry in the results.
    if (TItemIdListHelper::IsSearchResultsItem(absolute, false)) target = TQelItemIdList::Parse(absolute->DisplayPath());
    // Changing the folder can refill the list and destroy the row, so item must not be touched
    // after this call. The target stays valid because it is held by a shared pointer.
    SetFolderIdList(target);
    handled = true;
    return;
  }
  // A link to a folder (a symbolic link or a desktop entry) browses into the target.
  const auto target = TShellLinkHelper::Resolve(absolute);
  if (target && target->IsFolder() && !target->IsInvalid()) {
    const auto callback = [this](TBeforeCommandEventArgs& args) {
      if (!BeforeCommand(args)) args.Cancel = true;
    };
    // The caller's check covered the link itself; browsing leads to another object, so the target
    // is checked as well.
    if (TShellControlHelper::DoBeforeShellCommand(callback, TShellCommand(TShellAction::saOpen), target,
                                                  TCommandSource::Call))
      SetFolderIdList(target);
    // Set even when the check refused the target. Otherwise the caller would pass the link to the
    // shell and open it despite the refusal.
    handled = true;
  }
}

bool TQelShellList::InvokeCommandOnSelected(const TShellCommand& command) {
  const auto selected = SelectedIndexes();
  if (selected.empty()) return false;
  // The " .. " row alone has no object to act on: the default command goes up, and any other
  // command does nothing but still counts as done.
  if (selected.size() == 1 && ShellItem(selected.front()).IsParentFolderItem()) {
    if (command == TShellAction::saDefault) static_cast<void>(GoUp());
    return true;
  }
  const auto elements = GetSelectedElements();
  // GetSelectedElements leaves " .. " out, so its count can be lower than the number of selected
  // rows.
  if (elements->Count() == 0) return false;
  const auto callback = [this](TBeforeCommandEventArgs& args) {
    if (!BeforeCommand(args)) args.Cancel = true;
  };
  if (!TShellControlHelper::DoBeforeShellCommand(callback, command, elements, TCommandSource::Call)) return false;
  if (selected.size() == 1) {
    auto& item = ShellItem(selected.front());
    if (command == TShellAction::saDefault || command == TShellAction::saOpen) {
      bool handled = false;
      HandleOpen(item, handled);
      if (handled) return true;
    } else if (command == TShellAction::saRename) {
      if (ReadOnly()) return false;
      EditSelected();
      return true;
    }
  }
  std::vector<std::string> files;
  // The paths are collected before the command runs, because after a delete the report below still
  // has to name the files.
  for (const auto& element : elements->Items()) files.push_back(element->Path());
  const std::vector<std::string> clipboardFiles =
      command == TShellAction::saPaste ? ShellListClipboardFiles() : std::vector<std::string>{};
  try {
    elements->InvokeCommand(command);
  } catch (const EOSError&) {
    return false;
  } catch (const ENotSupportedException&) {
    return false;
  }
  // Reached only when the cut succeeded. BeforeCommand has already cleared the older marks, so a
  // failed cut leaves no row ghosted.
  if (command == TShellAction::saCut) {
    for (const int index : selected) {
      auto& item = ShellItem(index);
      if (item.IsParentFolderItem()) continue;
      fCutTags.insert(item.Tag());
      SetItemGhosted(item, true);
    }
  }
  TQelShellOperations operations;
  switch (command.Action()) {
    case TShellAction::saCopy:
      operations = {TQelShellOperation::sopCopy};
      break;
    case TShellAction::saCut:
      operations = {TQelShellOperation::sopCut};
      break;
    case TShellAction::saPaste:
      operations = {TQelShellOperation::sopPaste, TQelShellOperation::sopAdd};
      files = clipboardFiles;
      break;
    case TShellAction::saDelete:
    case TShellAction::saDeleteNoUndo:
      operations = {TQelShellOperation::sopDelete, TQelShellOperation::sopRemove};
      break;
    default:
      break;
  }
  // Commands without an entry in the switch, such as properties, leave the set empty and report
  // nothing.
  if (!operations.Empty()) DoOperation(operations, files, Path());
  return true;
}

bool TQelShellList::InvokeCommandOnFolder(const TShellCommand& command) {
  const auto folder = FolderIdList();
  if (!folder) return false;
  const auto callback = [this](TBeforeCommandEventArgs& args) {
    if (!BeforeCommand(args)) args.Cancel = true;
  };
  if (!TShellControlHelper::DoBeforeShellCommand(callback, command, folder, TCommandSource::Call)) return false;
  // The list makes the folder itself instead of asking the shell, so that the new row can be put
  // into edit mode at once.
  if (SameTextAscii(command.ToCommand(), "NewFolder")) return CreateDir({}, true);
  const std::vector<std::string> files =
      command == TShellAction::saPaste ? ShellListClipboardFiles() : std::vector<std::string>{};
  bool succeeded = true;
  try {
    folder->InvokeCommand(command);
  } catch (const EOSError&) {
    succeeded = false;
  } catch (const ENotSupportedException&) {
    succeeded = false;
  }
  // Whether it was a move or a copy shows only now, from the first source. The file names were
  // read before the command, which may change the clipboard.
  if (succeeded && command == TShellAction::saPaste && !files.empty())
    DoOperation(ShellListPasteOperations(files), files, Path());
  // Restarted after a failure too, since a command that stopped midway may already have changed
  // the folder.
  RestartUpdateTimer();
  return succeeded;
}

bool TQelShellList::CreateDir(const std::string& name, bool editMode) {
  try {
    // A missing folder and one of another item type both give null here and end in the same error.
    const auto folder = std::dynamic_pointer_cast<TQelItemIdList>(FolderIdList());
    if (!folder) throw EInvalidOperation("A new folder cannot be created here.");
    const auto created = folder->CreateNewFolder(name);
    if (!created) return false;
    if (editMode) {
      // The new folder has to get its row before it can be found and edited. If the list does not
      // take it in, no row is found and editing is skipped, but the result is still true because
      // the folder exists.
      SmartRefresh();
      if (auto* item = FindItemByIdList(created)) {
        SelectAndShow(*item);
        EditSelected();
      }
    }
    return true;
  } catch (const Exception& error) {
    if (ShowErrorMessages()) QMessageBox::critical(this, QString(), QString::fromStdString(error.Message()));
    return false;
  }
}

std::string TQelShellList::ShowContextMenu(const QPoint& globalPos) {
  const auto selected = SelectedIndexes();
  if (selected.empty()) return {};
  // The menu gets a navigator of its own, so its item and settings are not set on the list's
  // navigator.
  TPaneview navigator(&Paneview());
  navigator.SetReadOnly(ReadOnly());
  // Renaming from the menu starts the list's own editor; a read-only list does not connect it.
  if (!ReadOnly()) navigator.SetOnRename([this](TPaneview&) { EditSelected(); });
  navigator.SetAsyncContextMenuOperations(fAutomaticRefresh);
  navigator.SetShowContextMenuOnTop(fShowOptions.Contains(TQelShellShowOption::soShowContextMenuOnTop));
  const bool parentFirst = ShellItem(selected.front()).IsParentFolderItem();
  std::vector<std::string> paths;
  for (const int index : selected)
    if (!ShellItem(index).IsParentFolderItem()) paths.push_back(ShellItem(index).FullPath());
  // With only " .. " selected there is nothing to show a menu for.
  if (paths.empty()) return {};
  // Read before the menu opens, as a paste chosen there may change the clipboard before the report
  // is made.
  const std::vector<std::string> clipboardFiles = ShellListClipboardFiles();
  const auto callback = [this](TBeforeCommandEventArgs& args) {
    if (!BeforeCommand(args)) args.Cancel = true;
  };
  std::string verb;
  try {
    // The paths are counted, not the rows: " .. " and a.txt are two rows but one path, so a.txt
    // gets a single-object menu. Taking the last selected row relies on " .. " coming first.
    if (paths.size() == 1) {
      navigator.SetAbsoluteItemIdList(ShellItem(selected.back()).AbsoluteItemIdList());
    } else {
      navigator.SetAbsoluteItemIdList(ShellItem(selected.back()).AbsoluteItemIdList());
      navigator.MultiObjects()->AddStrings(paths);
    }
    verb = navigator.ShowContextMenu(TPoint{globalPos.x(), globalPos.y()}, static_cast<TPopupMenu*>(nullptr),
                                     nullptr, callback);
  } catch (const EPaneviewError&) {
    // The object may have vanished from the disk, so the rows are merged with the folder again.
    SmartRefresh();
    return {};
  }
  if (verb == kContextMenuError) return {};
  if (SameTextAscii(verb, "delete")) {
    DoOperation(TQelShellOperations{TQelShellOperation::sopDelete, TQelShellOperation::sopRemove},
                parentFirst ? std::vector<std::string>{} : paths, {});
  } else if (SameTextAscii(verb, "undelete")) {
    RestartUpdateTimer();
  } else if (SameTextAscii(verb, "paste")) {
    auto* item = SelectedItem();
    std::string destination = Path();
    if (!destination.ends_with('/')) destination += '/';
    if (item != nullptr) destination += item->GetCaption();
    DoOperation(ShellListPasteOperations(clipboardFiles), clipboardFiles, destination);
  } else if (SameTextAscii(verb, "cut")) {
    // The selection is asked for again, because it may have changed while the menu was open.
    for (const int index : SelectedIndexes()) {
      auto& item = ShellItem(index);
      if (item.IsParentFolderItem()) continue;
      fCutTags.insert(item.Tag());
      SetItemGhosted(item, true);
    }
  }
  return verb;
}

bool TQelShellList::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // While a name is being edited the keys belong to the editor; otherwise Delete or Ctrl+A would
  // act on the rows instead of the text.
  if (Editor() != nullptr) return false;
  const bool control = (modifiers & Qt::ControlModifier) != 0;
  const bool alt = (modifiers & Qt::AltModifier) != 0;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  // The history keys need Alt alone, so Ctrl+Alt+Left or a plain Left is passed on.
  const bool onlyAlt = alt && !control && !shift;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      static_cast<void>(
          InvokeCommandOnSelected(TShellCommand(alt ? TShellAction::saProperties : TShellAction::saDefault)));
      return true;
    case Qt::Key_Escape:
      ClearCutState();
      return true;
    case Qt::Key_Left:
      if (!onlyAlt) return false;
      MoveInHistory(-1);
      return true;
    case Qt::Key_Right:
      if (!onlyAlt) return false;
      MoveInHistory(1);
      return true;
    case Qt::Key_Up:
      if (!onlyAlt) return false;
      static_cast<void>(GoUp());
      return true;
    case Qt::Key_Backspace:
      // Under a shell link Backspace goes up only if the link shows the parent folder item. The
      // key is used up either way.
      if (ShellLink() == nullptr || ShellLink()->ShowParentFolderItem()) static_cast<void>(GoUp());
      return true;
    case Qt::Key_Delete: {
      if (ReadOnly()) return false;
      TShellCommand command(TShellAction::saDelete);
      // Shift+Delete takes away the undo option and so deletes for good.
      if (shift) command.OperationOptions.Exclude(TOperationOption::soAllowUndo);
      static_cast<void>(InvokeCommandOnSelected(command));
      return true;
    }
    case Qt::Key_A:
      if (!control) return false;
      SelectAll();
      return true;
    case Qt::Key_C:
      if (!control) return false;
      static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saCopy)));
      return true;
    case Qt::Key_V:
      if (!control || ReadOnly()) return false;
      // The paste goes into the shown folder even when a folder row is selected.
      static_cast<void>(InvokeCommandOnFolder(TShellCommand(TShellAction::saPaste)));
      return true;
    case Qt::Key_X:
      if (!control || ReadOnly()) return false;
      static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saCut)));
      return true;
    case Qt::Key_F2:
      if (SelectedItem() != nullptr) static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saRename)));
      return true;
    case Qt::Key_F10: {
      auto* item = SelectedItem();
      if (!shift || item == nullptr) return false;
      // The menu opens at the bottom-right corner of the selected row.
      QAbstractItemView& view = CurrentView();
      // visualRect is in viewport coordinates, so the viewport and not the view must map the
      // corner to the screen.
      const QRect rect = view.visualRect(Model().index(item->Index(), 0));
      static_cast<void>(ShowContextMenu(view.viewport()->mapToGlobal(rect.bottomRight())));
      return true;
    }
    case Qt::Key_F5:
      FullRefresh();
      if (ShellLink() != nullptr) ShellLink()->Refresh(TRefreshLevel::rfFull);
      return true;
    default:
      return false;
  }
}

void TQelShellList::ItemDoubleClicked() {
  // A handler replaces the default action completely; nothing is opened after it returns.
  if (OnDblClick) {
    OnDblClick(this);
    return;
  }
  static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saDefault)));
}

}  // namespace qel
