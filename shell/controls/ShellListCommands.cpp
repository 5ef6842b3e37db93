// The shell list's commands: the shell's commands on the selection and on
// the folder behind the before-command checks, opening and browsing into
// rows, new folders, the keys and the double click, and the reports of the
// file operations that follow.

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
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

namespace qel {

namespace {

// Keys, double clicks, extra mouse buttons and the start of drags on the
// list's two views and their viewports.
class TShellListInputFilter final : public QObject {
 public:
  explicit TShellListInputFilter(TQelShellList& list) : QObject(&list), fList(list) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (IsView(watched))
          return fList.KeyDown(static_cast<QKeyEvent*>(event)->key(), static_cast<QKeyEvent*>(event)->modifiers());
        break;
      case QEvent::MouseButtonPress:
        if (auto* view = ViewOfViewport(watched)) return Pressed(*view, *static_cast<QMouseEvent*>(event));
        break;
      case QEvent::MouseButtonRelease:
        fDragButton = Qt::NoButton;
        break;
      case QEvent::MouseMove:
        if (ViewOfViewport(watched) != nullptr && Moved(*static_cast<QMouseEvent*>(event))) return true;
        break;
      case QEvent::MouseButtonDblClick:
        if (auto* view = ViewOfViewport(watched); view != nullptr &&
                                                  static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                                                  view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) {
          fList.ItemDoubleClicked();
          return true;
        }
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  [[nodiscard]] bool IsView(QObject* watched) const {
    return watched == &fList.ReportView() || watched == &fList.IconView();
  }
  [[nodiscard]] QAbstractItemView* ViewOfViewport(QObject* watched) const {
    if (watched == fList.ReportView().viewport()) return &fList.ReportView();
    if (watched == fList.IconView().viewport()) return &fList.IconView();
    return nullptr;
  }

  bool Pressed(QAbstractItemView& view, const QMouseEvent& mouse) {
    // The extra buttons move in the history.
    if (mouse.button() == Qt::BackButton) {
      fList.MoveInHistory(-1);
      return true;
    }
    if (mouse.button() == Qt::ForwardButton) {
      fList.MoveInHistory(1);
      return true;
    }
    const bool dragButton = mouse.button() == Qt::LeftButton || mouse.button() == Qt::RightButton;
    fDragButton = dragButton && view.indexAt(mouse.position().toPoint()).isValid() ? mouse.button() : Qt::NoButton;
    fDragView = &view;
    fPressPos = mouse.position().toPoint();
    return false;
  }

  bool Moved(const QMouseEvent& mouse) {
    if (fDragButton == Qt::NoButton || (mouse.buttons() & fDragButton) == 0 || fDragView == nullptr) return false;
    if ((mouse.position().toPoint() - fPressPos).manhattanLength() < QApplication::startDragDistance()) return false;
    const QModelIndex index = fDragView->indexAt(fPressPos);
    const Qt::MouseButton button = fDragButton;
    fDragButton = Qt::NoButton;
    if (!index.isValid() || !fList.IsItemSelected(index.row()) || fList.Editor() != nullptr) return false;
    fList.StartDrag(button);
    return true;
  }

  TQelShellList& fList;
  QAbstractItemView* fDragView = nullptr;
  Qt::MouseButton fDragButton = Qt::NoButton;
  QPoint fPressPos;
};

std::vector<std::string> ShellListClipboardFiles() {
  try {
    if (auto files = GetClipboardAccess()->GetFileList()) return std::move(*files);
  } catch (const EClipboardException&) {
    // An unreadable clipboard holds no files.
  }
  return {};
}

bool ShellListCommandPathExists(const std::string& path) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, false, status) == platform::winerror::ERROR_SUCCESS;
}

TQelShellOperations ShellListPasteOperations(const std::vector<std::string>& files) {
  TQelShellOperations operations{TQelShellOperation::sopPaste, TQelShellOperation::sopAdd};
  // After a move the first source is gone; after a copy it is still there.
  operations.Include(files.empty() || ShellListCommandPathExists(files.front()) ? TQelShellOperation::sopCopy
                                                                        : TQelShellOperation::sopMove);
  return operations;
}

}  // namespace

void TQelShellList::InitInput() {
  auto* filter = new TShellListInputFilter(*this);  // a child object
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(&ReportView()), static_cast<QAbstractItemView*>(&IconView())}) {
    view->installEventFilter(filter);
    view->viewport()->installEventFilter(filter);
  }
}

void TQelShellList::ClearCutState() {
  for (int i = 0; i < ItemCount(); ++i)
    if (auto& item = ShellItem(i); fCutTags.erase(item.Tag()) > 0) SetItemGhosted(item, false);
}

bool TQelShellList::BeforeCommand(TBeforeCommandEventArgs& args) {
  if (!Paneview().BeforeInvokeCommand(args) || args.Cancel) return false;
  if (args.Command == TShellAction::saCopy || args.Command == TShellAction::saCut ||
      args.Command == TShellAction::saPaste)
    ClearCutState();
  return true;
}

void TQelShellList::HandleOpen(TQelShellListItem& item, bool& handled) {
  handled = false;
  if (SpecialFolder() == TQelShellFolder::SF_BITBUCKET) return;
  const auto absolute = item.AbsoluteItemIdList();
  if (!absolute) return;
  // A folder is browsed into; with FileSystemOnly an archive is not.
  const bool archive = TItemIdListHelper::IsFileAndFolder(absolute);
  if (absolute->IsFolder() && !(archive && FileSystemOnly())) {
    auto target = absolute;
    if (TItemIdListHelper::IsSearchResultsItem(absolute, false)) target = TQelItemIdList::Parse(absolute->DisplayPath());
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
    if (TShellControlHelper::DoBeforeShellCommand(callback, TShellCommand(TShellAction::saOpen), target,
                                                  TCommandSource::Call))
      SetFolderIdList(target);
    handled = true;
  }
}

bool TQelShellList::InvokeCommandOnSelected(const TShellCommand& command) {
  const auto selected = SelectedIndexes();
  if (selected.empty()) return false;
  if (selected.size() == 1 && ShellItem(selected.front()).IsParentFolderItem()) {
    if (command == TShellAction::saDefault) static_cast<void>(GoUp());
    return true;
  }
  const auto elements = GetSelectedElements();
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
  if (succeeded && command == TShellAction::saPaste && !files.empty())
    DoOperation(ShellListPasteOperations(files), files, Path());
  RestartUpdateTimer();
  return succeeded;
}

bool TQelShellList::CreateDir(const std::string& name, bool editMode) {
  try {
    const auto folder = std::dynamic_pointer_cast<TQelItemIdList>(FolderIdList());
    if (!folder) throw EInvalidOperation("A new folder cannot be created here.");
    const auto created = folder->CreateNewFolder(name);
    if (!created) return false;
    if (editMode) {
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
  TPaneview navigator(&Paneview());
  navigator.SetReadOnly(ReadOnly());
  if (!ReadOnly()) navigator.SetOnRename([this](TPaneview&) { EditSelected(); });
  navigator.SetAsyncContextMenuOperations(fAutomaticRefresh);
  navigator.SetShowContextMenuOnTop(fShowOptions.Contains(TQelShellShowOption::soShowContextMenuOnTop));
  const bool parentFirst = ShellItem(selected.front()).IsParentFolderItem();
  std::vector<std::string> paths;
  for (const int index : selected)
    if (!ShellItem(index).IsParentFolderItem()) paths.push_back(ShellItem(index).FullPath());
  if (paths.empty()) return {};
  const std::vector<std::string> clipboardFiles = ShellListClipboardFiles();
  const auto callback = [this](TBeforeCommandEventArgs& args) {
    if (!BeforeCommand(args)) args.Cancel = true;
  };
  std::string verb;
  try {
    if (paths.size() == 1) {
      navigator.SetAbsoluteItemIdList(ShellItem(selected.back()).AbsoluteItemIdList());
    } else {
      navigator.SetAbsoluteItemIdList(ShellItem(selected.back()).AbsoluteItemIdList());
      navigator.MultiObjects()->AddStrings(paths);
    }
    verb = navigator.ShowContextMenu(TPoint{globalPos.x(), globalPos.y()}, static_cast<TPopupMenu*>(nullptr),
                                     nullptr, callback);
  } catch (const EPaneviewError&) {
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
  if (Editor() != nullptr) return false;
  const bool control = (modifiers & Qt::ControlModifier) != 0;
  const bool alt = (modifiers & Qt::AltModifier) != 0;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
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
      if (ShellLink() == nullptr || ShellLink()->ShowParentFolderItem()) static_cast<void>(GoUp());
      return true;
    case Qt::Key_Delete: {
      if (ReadOnly()) return false;
      TShellCommand command(TShellAction::saDelete);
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
  if (OnDblClick) {
    OnDblClick(this);
    return;
  }
  static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saDefault)));
}

}  // namespace qel
