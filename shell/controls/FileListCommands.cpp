// The file list's commands: the navigator's context menu of the selection,
// shell commands on the selected items behind the before-command checks,
// the keys and the double click, pasting, and drag and drop in both
// directions. The list holds paths, not files: a paste or a drop adds the
// named paths as items and never copies or moves a file, and a delete
// while ExecuteDelete is off only takes the items out of the list.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/text/TextCompare.h"
#include "model/ClipboardAccess.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemIdListCollection.h"
#include "shell/MenuTracker.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/ItemAttributes.h"
#include "shell/controls/FileList.h"
#include "shell/controls/SelectionStateImages.h"
#include "shell/controls/ShellControlDragDrop.h"
#include "shell/controls/ShellListViewInputFilter.h"

namespace qel {

DROPEFFECT EffectiveDropEffects(TQelDropEffect mode, TQelDropEffects allowed) noexcept {
  switch (mode) {
    case TQelDropEffect::deCopy:
      return DROPEFFECT_COPY;
    case TQelDropEffect::deMove:
      return DROPEFFECT_MOVE;
    case TQelDropEffect::deLink:
      return DROPEFFECT_LINK;
    case TQelDropEffect::deNone:
      return DROPEFFECT_NONE;
    case TQelDropEffect::deDefault:
      break;
  }
  return QelDropEffectsToDropEffect(allowed);
}

namespace {

// The file list's answers to the input of its views: a double click on a
// row opens it, except on its check mark.
class TFileListCommandFilter final : public TShellListViewInputFilter {
 public:
  explicit TFileListCommandFilter(TQelCustomFileList& list) : TShellListViewInputFilter(list), fList(list) {}

 private:
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers) override { return fList.KeyDown(key, modifiers); }

  bool DoubleClicked(QAbstractItemView& view, const QMouseEvent& mouse) override {
    if (mouse.button() != Qt::LeftButton) return false;
    const QPoint pos = mouse.position().toPoint();
    const QModelIndex index = view.indexAt(pos);
    if (!index.isValid()) return false;
    // A double click on a check mark only toggles it.
    if (index.column() == 0 && fList.Checkboxes() && fList.StateImages() != nullptr &&
        pos.x() < view.visualRect(index).left() + fList.StateImages()->Width() + 4)
      return false;
    fList.ItemDoubleClicked();
    return false;
  }

  void StartDrag(Qt::MouseButton button) override { fList.StartDrag(button); }

  TQelCustomFileList& fList;
};

// Brackets changes to the list's items as one update.
class TFileListUpdateScope {
 public:
  explicit TFileListUpdateScope(TQelCustomFileList& list) : fList(list) { fList.BeginUpdate(); }
  ~TFileListUpdateScope() { fList.EndUpdate(); }
  TFileListUpdateScope(const TFileListUpdateScope&) = delete;
  TFileListUpdateScope& operator=(const TFileListUpdateScope&) = delete;

 private:
  TQelCustomFileList& fList;
};

// The collection of the paths' items; paths that name no item are left out.
std::shared_ptr<TItemIdListCollection> FileListCollectionOf(const std::vector<std::string>& paths) {
  auto collection = std::make_shared<TItemIdListCollection>();
  for (const auto& path : paths) {
    try {
      if (auto item = TQelItemIdList::Parse(path)) collection->Add(item);
    } catch (const Exception&) {
      // Not a path the shell can name: not part of the command.
    }
  }
  return collection;
}

}  // namespace

void TQelCustomFileList::InitCommands() {
  new TFileListCommandFilter(*this);  // a child object that filters the views
}

// ---- Commands

bool TQelCustomFileList::BeforeCommand(TBeforeCommandEventArgs& args) {
  if (!Paneview().BeforeInvokeCommand(args) || args.Cancel) return false;
  if (args.Command == TShellAction::saDelete && !fExecuteDelete) {
    args.Cancel = true;
    DeleteSelected();
    return false;
  }
  return true;
}

void TQelCustomFileList::DeleteSelected() {
  std::vector<std::string> paths;
  for (const int index : SelectedIndexes()) paths.push_back(GetFullPath(index));
  if (paths.empty()) return;
  {
    const TFileListUpdateScope update(*this);
    for (const auto& path : paths) DeleteItem(path);
  }
  DoOperation(TQelShellOperations{TQelShellOperation::sopRemove}, paths, {});
}

bool TQelCustomFileList::InvokeContextMenuCommand(const std::string& command) {
  return InvokeCommandOnSelected(TShellCommand::FromVerb(command));
}

bool TQelCustomFileList::InvokeCommandOnSelected(const TShellCommand& command) {
  if (command == TShellAction::saPaste) {
    static_cast<void>(PasteFilesFromClipboard());
    return true;
  }
  const auto selected = SelectedIndexes();
  if (selected.empty()) return false;
  auto collection = std::make_shared<TItemIdListCollection>();
  for (const int index : selected)
    if (auto absolute = Item(index).AbsoluteItemIdList()) collection->Add(absolute);
  if (collection->Count() == 0) return false;
  const auto callback = [this](TBeforeCommandEventArgs& args) {
    if (!BeforeCommand(args)) args.Cancel = true;
  };
  if (!TShellControlHelper::DoBeforeShellCommand(callback, command, collection, TCommandSource::Call)) return false;
  if (command == TShellAction::saDelete && !fExecuteDelete) {
    DeleteSelected();
    return false;
  }
  if (command == TShellAction::saRename && selected.size() == 1) {
    if (Paneview().ReadOnly()) return false;
    EditSelected();
    return true;
  }
  bool failed = false;
  try {
    collection->InvokeCommand(command);
  } catch (const EOSError&) {
    failed = true;
  } catch (const ENotSupportedException&) {
    failed = true;
  }
  if (!failed) return true;
  // A delete that failed may still have removed some of the files: the
  // items of those go (the existence check would not catch them otherwise).
  if (command == TShellAction::saDelete && (!fCheckIfExists || fAllowDuplicates)) {
    std::vector<std::string> paths;
    for (const int index : selected) paths.push_back(GetFullPath(index));
    RemoveItemsOfVanishedFiles(std::move(paths));
  }
  return false;
}

std::string TQelCustomFileList::ShowContextMenu(const QPoint& globalPos) {
  auto* selectedItem = SelectedItem();
  if (selectedItem == nullptr) return {};
  TPaneview navigator;
  navigator.SetReadOnly(Paneview().ReadOnly());
  if (!Paneview().ReadOnly()) navigator.SetOnRename([this](TPaneview&) { EditSelected(); });
  // What the clipboard holds now tells after a paste whether it moved files.
  std::vector<std::string> clipboardFiles;
  bool clipboardCut = false;
  try {
    const auto clipboard = GetClipboardAccess();
    if (auto files = clipboard->GetFileList()) {
      clipboardFiles = std::move(*files);
      clipboardCut = (clipboard->GetPreferredDropEffect() & kDropEffectMove) != 0;
    }
  } catch (const EClipboardException&) {
    // An unreadable clipboard holds no files.
  }
  const auto selected = SelectedIndexes();
  std::vector<std::string> paths;
  paths.reserve(selected.size());
  for (const int index : selected) paths.push_back(GetFullPath(index));
  const std::string selectedPath = GetFullPath(selectedItem->Index());

  const TPoint point{globalPos.x(), globalPos.y()};
  const auto callback = [this](TBeforeCommandEventArgs& args) {
    if (!BeforeCommand(args)) args.Cancel = true;
  };
  std::string verb;
  try {
    navigator.SetAbsoluteItemIdList(selectedItem->AbsoluteItemIdList());
    navigator.SetAsyncContextMenuOperations(fAutomaticRefresh);
    if (selected.size() > 1) navigator.MultiObjects()->AddStrings(paths);
    verb = navigator.ShowContextMenu(point, fPopupMenu, nullptr, callback);
  } catch (const EPaneviewError&) {
    verb = std::string(kContextMenuError);
    if (fPopupMenu != nullptr) {
      if (fPopupMenu->OnPopup) fPopupMenu->OnPopup(*fPopupMenu);
      if (const auto id = TrackPopupMenu(fPopupMenu->Items, point); id != 0)
        if (const auto* entry = FindMenuItemById(fPopupMenu->Items, id)) entry->Click();
      if (fPopupMenu->OnClose) fPopupMenu->OnClose();
    }
  } catch (const EArgumentException&) {
    return {};
  }
  if (verb == kContextMenuError) return {};

  if (SameTextAscii(verb, "delete")) {
    DoOperation(TQelShellOperations{TQelShellOperation::sopDelete, TQelShellOperation::sopRemove}, paths, {});
  } else if (SameTextAscii(verb, "paste")) {
    TQelShellOperations operations{TQelShellOperation::sopPaste, TQelShellOperation::sopAdd};
    operations.Include(!clipboardFiles.empty() && clipboardCut ? TQelShellOperation::sopMove
                                                               : TQelShellOperation::sopCopy);
    DoOperation(operations, clipboardFiles, selectedPath);
  } else if (SameTextAscii(verb, "rename")) {
    DoOperation(TQelShellOperations{TQelShellOperation::sopRename}, paths, selectedPath);
  } else if (SameTextAscii(verb, "cut")) {
    for (const int index : SelectedIndexes()) SetItemGhosted(Item(index), true);
  }
  return verb;
}

// ---- Clipboard and drops

bool TQelCustomFileList::PasteFilesFromClipboard() {
  std::vector<std::string> paths;
  try {
    const auto clipboard = GetClipboardAccess();
    if (auto files = clipboard->GetFileList()) {
      paths = std::move(*files);
    } else {
      paths = PathsOfText(clipboard->GetText());
    }
  } catch (const EClipboardException&) {
    return false;
  }
  return AddFromPaths(paths, [this, &paths] {
    const auto callback = [this](TBeforeCommandEventArgs& args) {
      if (!BeforeCommand(args)) args.Cancel = true;
    };
    return TShellControlHelper::DoBeforeShellCommand(callback, TShellCommand(TShellAction::saPaste),
                                                     FileListCollectionOf(paths), TCommandSource::Call);
  });
}

bool TQelCustomFileList::AddFromPaths(const std::vector<std::string>& paths, const std::function<bool()>& condition) {
  if (condition && !condition()) return false;
  static_cast<void>(AddEach(paths));
  return true;
}

bool TQelCustomFileList::Drop(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect) {
  const QByteArray uriList = data.data(QString::fromLatin1(kUriListMimeType));
  const auto paths =
      TDragData::FromUriList(std::string_view(uriList.constData(), static_cast<std::size_t>(uriList.size()))).Paths;
  auto* dropItem = DropItem();
  static_cast<void>(AddFromPaths(paths, [&] {
    if (!OnBeforeShellDrop) return true;
    bool execute = true;
    OnBeforeShellDrop(this, dropItem, paths, execute, keyState);
    return execute;
  }));
  // The items were listed, not copied or moved: the source learns of no
  // effect, so a moving source keeps its files.
  static_cast<void>(TQelBaseShellListView::Drop(data, keyState, point, effect));
  effect = kDropEffectNone;
  return true;
}

// ---- Drags out

void TQelCustomFileList::StartDrag(Qt::MouseButton /*button*/) {
  DROPEFFECT offered = EffectiveDropEffects(fCopyMode, AllowedDragEffects());
  TDragData dragData;
  for (const int index : SelectedIndexes()) {
    std::string path = GetFullPath(index);
    if (path.empty()) continue;
    // What each item allows (copy, move, link share their bits with the
    // drop effects), read in the background when the item was first shown.
    if (const auto& item = FileItem(index); item.AttributesKnown())
      offered &= item.Attributes() & (SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK);
    dragData.Paths.push_back(std::move(path));
  }
  if (dragData.Paths.empty() || offered == DROPEFFECT_NONE) return;
  std::shared_ptr<IDataObject> dataObject = std::make_shared<TDragDataObject>(std::move(dragData));
  if (OnBeforeShellDrag) OnBeforeShellDrag(this, dataObject);
  if (!dataObject) return;
  const TDragData dragged = dataObject->GetDragData();
  const Qt::DropAction done = RunDragLoop(UriListMimeDataOf(dragged),
                                          Qt::DropActions::fromInt(static_cast<int>(offered)),
                                          PreferredDragAction(fCopyMode, offered));
  const TQelShellOperations operations = DragOutOperations(done);
  if (!operations.Empty()) DoOperation(operations, dragged.Paths, {});
}

Qt::DropAction TQelCustomFileList::RunDragLoop(std::unique_ptr<QMimeData> data, Qt::DropActions offered,
                                               Qt::DropAction preferred) {
  return ExecQtDrag(*this, std::move(data), offered, preferred);
}

// ---- Keys and mouse

bool TQelCustomFileList::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (Editor() != nullptr) return false;
  const bool control = (modifiers & Qt::ControlModifier) != 0;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      static_cast<void>(InvokeCommandOnSelected(TShellCommand((modifiers & Qt::AltModifier) != 0
                                                                  ? TShellAction::saProperties
                                                                  : TShellAction::saDefault)));
      return true;
    case Qt::Key_A:
      if (!control) return false;
      SelectAll();
      return true;
    case Qt::Key_C:
      if (!control) return false;
      static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saCopy)));
      return true;
    case Qt::Key_V:
      if (!control) return false;
      static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saPaste)));
      return true;
    case Qt::Key_X:
      if (!control || Paneview().ReadOnly()) return false;
      static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saCut)));
      return true;
    case Qt::Key_F2:
      // Used up either way: the view would open a second editor of its own.
      if (SelectedItem() != nullptr) static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saRename)));
      return true;
    case Qt::Key_F5:
      // The shell link refreshes every control on it, this list among them.
      if (ShellLink() != nullptr) {
        ShellLink()->Refresh(TRefreshLevel::rfFull);
      } else if (isEnabled()) {
        FullRefresh();
      }
      return false;
    default:
      return false;
  }
}

void TQelCustomFileList::ItemDoubleClicked() {
  if (OnDblClick) {
    OnDblClick(this);
    return;
  }
  static_cast<void>(InvokeCommandOnSelected(TShellCommand(TShellAction::saDefault)));
}

}  // namespace qel
