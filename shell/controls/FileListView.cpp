// The file list's scroll bars, its hidden items shown ghosted, the item
// attributes read in the background, the selection as item ID lists, the
// list's interfaces, and the clean-up after a failed delete. Everything that
// needs the disk runs on a worker; its answer reaches the list on the GUI
// thread through the work item's done notification.
#include <QtCore/QPointer>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>

#include "core/Core.h"
#include "core/paths/FolderUtils.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListCollection.h"
#include "shell/WorkItems.h"
#include "shell/controls/FileList.h"

namespace qel {

namespace {

// Asks one question of each path on a worker: the attributes of an item, or
// whether a file is still there.
class TFileListProbeWorkItem final : public TBasicWorkItem {
 public:
  using TProbe = std::uint32_t (*)(const std::string& path);

  // The work item owns copies of the paths, so the worker does not touch the list. The tag is not
  // interpreted here; it travels with the answer so that the GUI thread can look the item up
  // again.
  TFileListProbeWorkItem(std::vector<std::pair<std::int64_t, std::string>> items, TProbe probe,
                         std::shared_ptr<ICancellationIndicator> token)
      : TBasicWorkItem(std::move(token)), fItems(std::move(items)), fProbe(probe) {}

  // The token is asked before each path, so a cancelled run may leave results for only some of the
  // items. The done handlers below therefore ignore a run whose status is Canceled.
  void DoWork() override {
    for (const auto& [tag, path] : fItems) {
      if (IsCancellationRequested()) return;
      fResults.emplace_back(tag, fProbe(path));
    }
  }
  // Read on the main thread once the work is done.
  [[nodiscard]] const std::vector<std::pair<std::int64_t, std::uint32_t>>& Results() const noexcept {
    // No lock guards the vector: DoWork fills it and readers come after the work is done. The
    // reference is good as long as the work item lives.
    return fResults;
  }

 private:
  const std::vector<std::pair<std::int64_t, std::string>> fItems;
  const TProbe fProbe;
  std::vector<std::pair<std::int64_t, std::uint32_t>> fResults;
};

// One read fetches all four flags: the first three decide what a drag may offer, SFGAO_HIDDEN
// whether the item is ghosted.
constexpr std::uint32_t kFileListProbedAttributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_HIDDEN;

std::uint32_t FileListReadAttributes(const std::string& path) {
  return GetFileSystemItemAttributes(path, kFileListProbedAttributes);
}

// The answer has the probe's number type: 1 for a file that is gone, 0 for one that is there.
std::uint32_t FileListFileIsGone(const std::string& path) { return FileExists(path) ? 0 : 1; }

// An allowed bar still disappears while the content fits into the view.
Qt::ScrollBarPolicy FileListScrollPolicy(bool allowed) {
  return allowed ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
}

}  // namespace

// The list's operations for the shell link and the program's commands; a
// list that is gone answers nothing.
class TFileListInterfaces final : public TInterfacedObject,
                                  public IQelMultiSelectShellControl,
                                  public IUICommandInvokable {
 public:
  explicit TFileListInterfaces(TQelCustomFileList& list) : fList(&list) {}

  void SetShellLink(TQelShellLink* shellLink) override {
    if (fList) fList->SetShellLink(shellLink);
  }
  TQelShellLink* GetShellLink() override { return fList ? fList->ShellLink() : nullptr; }
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override {
    if (fList) fList->PathChanged(folder);
  }
  void LinkedFileChanged(const std::shared_ptr<IItemIdList>& folder, const std::shared_ptr<IItemIdList>& file) override {
    if (fList) fList->FileChanged(folder, file);
  }
  void SelectAll() override {
    if (fList) fList->SelectAll();
  }
  void Refresh(TRefreshLevel refreshLevel, const std::shared_ptr<IItemIdList>& itemIdList) override {
    if (fList) fList->Refresh(refreshLevel, itemIdList);
  }
  bool GoUp() override { return fList && fList->GoUp(); }
  // A list that is gone gives an empty collection and not null, so a caller can count the elements
  // without a check.
  std::shared_ptr<IItemIdListCollection> GetSelectedElements() override {
    return fList ? fList->GetSelectedElements() : std::make_shared<TItemIdListCollection>();
  }
  bool InvokeCommandOnSelected(const TShellCommand& pCommand) override {
    return fList && fList->InvokeCommandOnSelected(pCommand);
  }
  int GetSelCount() override { return fList ? static_cast<int>(fList->SelectedIndexes().size()) : 0; }
  std::string ShowContextMenu(TPoint pScreenPoint) override {
    return fList ? fList->ShowContextMenu(QPoint(pScreenPoint.X, pScreenPoint.Y)) : std::string();
  }

 private:
  // QPointer turns null when the list is destroyed. Callers may hold the interfaces longer than
  // the list lives, so each method tests it first.
  QPointer<TQelCustomFileList> fList;
};

void TQelCustomFileList::SetScrollBars(TScrollStyle value) {
  fScrollBars = value;
  const bool horizontal = value == TScrollStyle::ssHorizontal || value == TScrollStyle::ssBoth;
  const bool vertical = value == TScrollStyle::ssVertical || value == TScrollStyle::ssBoth;
  // Both views get the policies, whichever is on screen. The casts give the braced list a single
  // element type, which pointers to two different view classes would not have.
  for (QAbstractScrollArea* view : {static_cast<QAbstractScrollArea*>(&ReportView()),
                                    static_cast<QAbstractScrollArea*>(&IconView())}) {
    view->setHorizontalScrollBarPolicy(FileListScrollPolicy(horizontal));
    view->setVerticalScrollBarPolicy(FileListScrollPolicy(vertical));
  }
}

void TQelCustomFileList::SetShowOverlayIcons(bool value) {
  if (fShowOverlayIcons == value) return;
  fShowOverlayIcons = value;
  // Items already in the list are brought in line here. One whose attributes are still unknown is
  // passed over when ghosting is switched on; AttributesRead ghosts it when the answer comes,
  // because fShowOverlayIcons is already set.
  for (int index = 0; index < ItemCount(); ++index) {
    auto& item = FileItem(index);
    if (!value)
      SetItemGhosted(item, false);
    else if (item.AttributesKnown())
      SetItemGhosted(item, (item.Attributes() & SFGAO_HIDDEN) != 0);
  }
}

// An item without an absolute ID list is left out, so the collection can be smaller than the
// selection.
std::shared_ptr<IItemIdListCollection> TQelCustomFileList::GetSelectedElements() {
  auto collection = std::make_shared<TItemIdListCollection>();
  for (const int index : SelectedIndexes())
    if (auto absolute = Item(index).AbsoluteItemIdList()) collection->Add(absolute);
  return collection;
}

// The object is made on first use and shared with CommandInvokable, so both return the same one.
// It refers to the list only through a QPointer and does not keep it alive.
std::shared_ptr<IQelMultiSelectShellControl> TQelCustomFileList::MultiSelectControl() {
  if (!fInterfaces) fInterfaces = New<TFileListInterfaces>(*this);
  return fInterfaces;
}

std::shared_ptr<IUICommandInvokable> TQelCustomFileList::CommandInvokable() {
  if (!fInterfaces) fInterfaces = New<TFileListInterfaces>(*this);
  return fInterfaces;
}

// Starts one background read for an item that has a path and no attributes yet. The answer comes
// back through AttributesRead, later and on the GUI thread.
void TQelCustomFileList::RequestAttributes(TQelFileListItem& item) {
  const std::string path = item.GetPath();
  if (path.empty() || item.AttributesKnown()) return;
  // The item's token: deleting the item drops the answer.
  auto workItem = New<TFileListProbeWorkItem>(std::vector<std::pair<std::int64_t, std::string>>{{item.Tag(), path}},
                                              &FileListReadAttributes, item.GetCancellationToken());
  // The notification may come after the list was destroyed, so the lambda holds a QPointer instead
  // of this.
  const QPointer<TQelCustomFileList> self(this);
  workItem->SetOnWorkDone([self](const std::shared_ptr<IWorkItem>& done) {
    if (self.isNull() || done->GetStatus() == TTaskStatus::Canceled) return;
    for (const auto& [tag, attributes] : dynamic_cast<const TFileListProbeWorkItem&>(*done).Results())
      self->AttributesRead(tag, attributes);
  });
  TWorkerThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
}

// The item is found by its tag and not by a stored pointer, since it may have been deleted while
// the worker was reading. An unknown tag drops the answer.
void TQelCustomFileList::AttributesRead(std::int64_t tag, std::uint32_t attributes) {
  auto* item = ItemByTag(tag);
  if (item == nullptr) return;
  item->SetAttributes(attributes);
  if (fShowOverlayIcons && (attributes & SFGAO_HIDDEN) != 0) SetItemGhosted(*item, true);
}

// Only a rename of one file to a new, non-empty path changes an item here. The base class is
// called last and for every operation, so by the time it handles a rename from draft.txt to
// final.txt the item already carries the new path.
void TQelCustomFileList::DoOperation(TQelShellOperations operations, const std::vector<std::string>& files,
                                     const std::string& destination) {
  if (operations.Contains(TQelShellOperation::sopRename) && files.size() == 1 && !destination.empty() &&
      files.front() != destination) {
    if (auto* item = ReturnItemInList(files.front(), 0)) {
      // The path has to change first: the ID list and the caption below are worked out from it.
      item->ChangePath(destination);
      if (const auto absolute = item->AbsoluteItemIdList())
        item->SetCaptionFallback(ItemCaption(*absolute, item->GetPath()));
      item->ResetItem();
      ItemChanged(*item, TQelItemChange::ctText);
    }
  }
  TQelBaseShellListView::DoOperation(operations, files, destination);
}

// Finds the items on the GUI thread, asks the disk on a worker and removes items back on the GUI
// thread. Paths that are not in the list are dropped before any work is queued.
void TQelCustomFileList::RemoveItemsOfVanishedFiles(std::vector<std::string> paths) {
  std::vector<std::pair<std::int64_t, std::string>> items;
  // The vector was taken by value, so a path can be moved into the work item once the lookup has
  // used it.
  for (auto& path : paths)
    if (auto* item = ReturnItemInList(path, 0)) items.emplace_back(item->Tag(), std::move(path));
  if (items.empty()) return;
  // The view's token: a full refresh or the end of the list drops the answer.
  auto workItem = New<TFileListProbeWorkItem>(std::move(items), &FileListFileIsGone, GetCancellationToken());
  const QPointer<TQelCustomFileList> self(this);
  workItem->SetOnWorkDone([self](const std::shared_ptr<IWorkItem>& done) {
    if (self.isNull() || done->GetStatus() == TTaskStatus::Canceled) return;
    // The paths are gathered before the first deletion, because DeleteItem destroys the items they
    // are read from. An item that left the list in the meantime is skipped.
    std::vector<std::string> gone;
    for (const auto& [tag, isGone] : dynamic_cast<const TFileListProbeWorkItem&>(*done).Results())
      if (auto* item = self->ItemByTag(tag); item != nullptr && isGone != 0) gone.push_back(item->GetPath());
    if (gone.empty()) return;
    self->BeginUpdate();
    for (const auto& path : gone) self->DeleteItem(path);
    self->EndUpdate();
    // Reported once for all removed paths, after the list is up to date. With nothing gone the
    // handler has already returned and no operation is reported.
    self->DoOperation(TQelShellOperations{TQelShellOperation::sopRemove}, gone, {});
  });
  TWorkerThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
}

}  // namespace qel
