// Drag and drop of the shell list: the selected rows go out as a uri-list;
// drops onto a folder row, the " .. " row or the background go to that
// folder's own drop target, which copies, moves or links. The source always
// hears of no effect, so that a moving source never deletes what the list
// received.

#include <QtCore/QMimeData>
#include <QtWidgets/QAbstractItemView>

#include "core/ShellErrors.h"
#include "model/DragData.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemVerbContextMenu.h"
#include "shell/Paneview.h"
#include "shell/ShellFolder.h"
#include "shell/controls/FileListCommands.h"
#include "shell/controls/ShellControlDragDrop.h"
#include "shell/controls/ShellList.h"

namespace qel {

namespace {

std::shared_ptr<IDropTarget> ShellListDropTargetOf(const std::shared_ptr<IItemIdList>& folder) {
  if (!folder || folder->IsInvalid()) return nullptr;
  try {
    TPaneview navigator;
    navigator.SetFolderIdList(folder);
    const auto shellFolder = navigator.GetShellFolder();
    if (!shellFolder) return nullptr;
    std::shared_ptr<IInterface> object;
    if (shellFolder->GetUIObjectOf(0, {}, DropTargetInterfaceId(), object) != S_OK) return nullptr;
    return std::dynamic_pointer_cast<IDropTarget>(object);
  } catch (const EPaneviewError&) {
    return nullptr;
  }
}

// The effects a drop may have in the mode: the mode's effect, and only while
// the allowed set permits it.
std::uint32_t ShellListDropMask(TQelDropEffect mode, TQelDropEffects allowed) {
  return EffectiveDropEffects(mode, allowed) & EffectiveDropEffects(TQelDropEffect::deDefault, allowed);
}

std::vector<std::string> ShellListPathsOf(const QMimeData& data) {
  const QByteArray uriList = data.data(QString::fromLatin1(kUriListMimeType));
  return TDragData::FromUriList(std::string_view(uriList.constData(), static_cast<std::size_t>(uriList.size()))).Paths;
}

}  // namespace

std::shared_ptr<IDropTarget> TQelShellList::GetDropTargetFor(TQelShellListItem* item) {
  if (item == nullptr) {
    // The own background takes nothing of the list's own drag.
    if (fDraggingOut) return nullptr;
    return ShellListDropTargetOf(FolderIdList());
  }
  const auto absolute = item->AbsoluteItemIdList();
  if (!absolute || (!item->IsParentFolderItem() && !item->IsFolder())) return nullptr;
  return ShellListDropTargetOf(absolute);
}

void TQelShellList::StartDrag(Qt::MouseButton /*button*/) {
  DROPEFFECT offered = EffectiveDropEffects(fCopyMode, AllowedDragEffects());
  TDragData dragData;
  for (const int index : SelectedIndexes()) {
    auto& item = ShellItem(index);
    if (item.IsParentFolderItem()) continue;
    const auto absolute = item.AbsoluteItemIdList();
    if (!absolute) continue;
    std::uint32_t allowed = 0;
    for (const std::uint32_t bit : {SFGAO_CANCOPY, SFGAO_CANMOVE, SFGAO_CANLINK})
      if (absolute->HasAttributes(bit)) allowed |= bit;
    offered &= allowed;
    dragData.Paths.push_back(item.FullPath());
  }
  if (dragData.Paths.empty() || offered == DROPEFFECT_NONE) return;
  std::shared_ptr<IDataObject> dataObject = std::make_shared<TDragDataObject>(std::move(dragData));
  if (OnBeforeShellDrag) OnBeforeShellDrag(this, dataObject);
  if (!dataObject) return;
  const TDragData dragged = dataObject->GetDragData();
  fDraggingOut = true;
  const Qt::DropAction done = RunDragLoop(UriListMimeDataOf(dragged),
                                          Qt::DropActions::fromInt(static_cast<int>(offered)),
                                          PreferredDragAction(fCopyMode, offered));
  fDraggingOut = false;
  const TQelShellOperations operations = DragOutOperations(done);
  if (!operations.Empty()) DoOperation(operations, dragged.Paths, {});
}

Qt::DropAction TQelShellList::RunDragLoop(std::unique_ptr<QMimeData> data, Qt::DropActions offered,
                                          Qt::DropAction preferred) {
  return ExecQtDrag(*this, std::move(data), offered, preferred);
}

bool TQelShellList::DragEnter(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect) {
  static_cast<void>(TQelBaseShellListView::DragEnter(data, keyState, point, effect));
  TDragData dragData;
  dragData.Paths = ShellListPathsOf(data);
  fDroppedDataObject = std::make_shared<TDragDataObject>(std::move(dragData));
  fDropTargetTag = -1;
  fItemDropTarget.reset();
  static_cast<void>(DragOver(keyState, point, effect));
  return true;
}

bool TQelShellList::DragOver(std::uint32_t keyState, QPoint point, std::uint32_t& effect) {
  if (ReadOnly()) {
    effect = kDropEffectNone;
    return TQelBaseShellListView::DragOver(keyState, point, effect);
  }
  const QModelIndex index = CurrentView().indexAt(point);
  auto* item = index.isValid() ? &ShellItem(index.row()) : nullptr;
  const std::int64_t tag = item != nullptr ? item->Tag() : 0;
  const std::uint32_t offered = effect;
  if (tag != fDropTargetTag || keyState != fDropKeyState) {
    if (fItemDropTarget) fItemDropTarget->DragLeave();
    fItemDropTarget = GetDropTargetFor(item);
    fCopyModeForDropTarget = item != nullptr && !fItemDropTarget ? TQelDropEffect::deNone : fCopyMode;
    if (OnShellDragOver) OnShellDragOver(this, item, GetDroppedFiles(), keyState, fCopyModeForDropTarget);
    // A row without a target of its own that no handler took: the shown
    // folder takes the drop (nothing while the list itself is the source).
    if (!fItemDropTarget && !(item != nullptr && fCopyModeForDropTarget != TQelDropEffect::deNone)) {
      fItemDropTarget = GetDropTargetFor(nullptr);
      fCopyModeForDropTarget = fDraggingOut ? TQelDropEffect::deNone : fCopyMode;
      if (OnShellDragOver) OnShellDragOver(this, nullptr, GetDroppedFiles(), keyState, fCopyModeForDropTarget);
      item = nullptr;
    }
    SetDropItem(item != nullptr && fItemDropTarget ? item : nullptr);
    fDropTargetTag = tag;
    fDropKeyState = keyState;
    if (fItemDropTarget) {
      std::uint32_t enter = offered & ShellListDropMask(fCopyModeForDropTarget, AllowedDropEffects());
      if (enter == kDropEffectNone || !fItemDropTarget->DragEnter(fDroppedDataObject, keyState, TPoint{point.x(), point.y()}, enter)) {
        fItemDropTarget.reset();
        fCopyModeForDropTarget = TQelDropEffect::deNone;
      }
    }
  }
  effect = offered & ShellListDropMask(fCopyModeForDropTarget, AllowedDropEffects());
  // A target asked with nothing allowed would still choose an effect.
  if (fItemDropTarget && effect != kDropEffectNone)
    static_cast<void>(fItemDropTarget->DragOver(keyState, TPoint{point.x(), point.y()}, effect));
  else
    effect = kDropEffectNone;
  // A drag with the right button leaves the choice to the drop's menu.
  fDropEffect = (keyState & kDragKeyRightButton) != 0 ? offered & ShellListDropMask(fCopyModeForDropTarget, AllowedDropEffects()) : effect;
  return TQelBaseShellListView::DragOver(keyState, point, effect);
}

void TQelShellList::DragLeave() {
  if (fItemDropTarget) fItemDropTarget->DragLeave();
  fItemDropTarget.reset();
  fDropTargetTag = -1;
  fDroppedDataObject.reset();
  TQelBaseShellListView::DragLeave();
}

bool TQelShellList::Drop(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect) {
  bool succeeded = false;
  // Read now: the update timer selects the dropped names after the drag ended.
  static_cast<void>(GetDroppedFiles());
  std::uint32_t done = effect & fDropEffect;
  auto* dropItem = static_cast<TQelShellListItem*>(DropItem());
  const std::vector<std::string> dropped = ShellListPathsOf(data);
  bool execute = !ReadOnly();
  if (execute && OnBeforeShellDrop) OnBeforeShellDrop(this, dropItem, dropped, execute, fDropKeyState);
  const std::string destination = dropItem != nullptr ? dropItem->FullPath() : Path();
  if (execute && fItemDropTarget && done != kDropEffectNone) {
    TDragData dragData;
    dragData.Paths = dropped;
    try {
      succeeded = fItemDropTarget->Drop(std::make_shared<TDragDataObject>(std::move(dragData)), fDropKeyState,
                                        TPoint{point.x(), point.y()}, done);
    } catch (const EOSError&) {
      succeeded = false;
    }
  }
  fItemDropTarget.reset();
  if (succeeded) {
    TQelShellOperations operations{TQelShellOperation::sopDrop};
    if ((done & kDropEffectMove) != 0 || (done == kDropEffectNone && !dropped.empty()))
      operations.Include(TQelShellOperation::sopMove);
    else if ((done & kDropEffectCopy) != 0)
      operations.Include(TQelShellOperation::sopCopy);
    DoOperation(operations, dropped, destination);
    RestartUpdateTimer();
  }
  // The base hands no effect back and ends the drag over the list; the
  // dropped names stay for the update timer to select.
  static_cast<void>(TQelBaseShellListView::Drop(data, keyState, point, effect));
  effect = kDropEffectNone;
  fDroppedDataObject.reset();
  return succeeded;
}

}  // namespace qel
