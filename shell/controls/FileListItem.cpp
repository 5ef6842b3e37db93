#include "shell/controls/FileListItem.h"

#include <atomic>

#include "columns/ShellColumnId.h"
#include "columns/SystemImageList.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "platform/OsError.h"
#include "core/Translate.h"
#include "core/paths/ShellPaths.h"
#include "columns/ShellColumns.h"
#include "core/text/TextCompare.h"
#include "shell/QelItemIdList.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/DriveChecks.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/WorkItemFolderSize.h"
#include "shell/controls/FileList.h"

namespace qel {

namespace {

// The size of a file, or of a folder with everything below it, counted on a
// worker thread; a file that is not there gives -1.
class TFileListItemSizeWorkItem final : public TQelFolderSizeWorkItem {
 public:
  using TQelFolderSizeWorkItem::TQelFolderSizeWorkItem;

  void DoWork() override {
    if (TQelSelectionList::IsFolder(Path())) {
      TQelFolderSizeWorkItem::DoWork();
      return;
    }
    fIsFile = true;
    fFileSize = GetFileSizeByName(Path());
  }
  [[nodiscard]] bool IsFile() const noexcept { return fIsFile; }
  [[nodiscard]] std::int64_t FileSizeOfFile() const noexcept { return fFileSize; }

 private:
  std::atomic<bool> fIsFile{false};
  std::atomic<std::int64_t> fFileSize{-1};
};

std::string FileListItemExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace

TQelFileListItem::TQelFileListItem(TQelCustomFileList* listView) : TQelCheckableListItem(listView), fFileList(listView) {}

TQelFileListItem::~TQelFileListItem() {
  if (fFileList != nullptr) fFileList->ItemGone(*this);
}

std::int64_t TQelFileListItem::FileSize() {
  if (fFileSize < 0) StartSizeComputation();
  return fFileSize;
}

std::int64_t TQelFileListItem::FileCount() {
  if (fFileSize < 0) StartSizeComputation();
  return fFileCount;
}

void TQelFileListItem::InitSizes() {
  fFileSize = -1;
  fFileCount = 0;
  SetInitialized(false);
}

void TQelFileListItem::StartSizeComputation() {
  if (fSizePending) return;
  const std::string path = GetPath();
  if (path.empty()) return;
  fSizePending = true;
  // The item's token: deleting the item stops the count, and a cancelled
  // work item reports as such, so its result never reaches a freed item.
  auto workItem = New<TFileListItemSizeWorkItem>(path, Tag(), GetCancellationToken(), true, false, 1);
  auto* item = this;
  workItem->SetOnWorkDone([item](const std::shared_ptr<IWorkItem>& done) {
    if (done->GetStatus() == TTaskStatus::Canceled) return;
    const auto& sizes = dynamic_cast<const TFileListItemSizeWorkItem&>(*done);
    item->SizesComputed(sizes.IsFile(), sizes.IsFile() ? sizes.FileSizeOfFile() : sizes.Size(),
                        sizes.IsFile() ? 1 : sizes.FileCount());
  });
  TWorkerThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
}

void TQelFileListItem::SizesComputed(bool isFile, std::int64_t size, std::int64_t count) {
  fSizePending = false;
  fFileSize = size;
  fFileCount = isFile ? 1 : count;
  // The size column is loaded again with the figures.
  if (SubItemsFilled()) {
    SetSubItems({});
    SetSubItemsFilled(false);
  }
  if (fFileList != nullptr) fFileList->ItemChanged(*this, TQelItemChange::ctState);
}

void TQelFileListItem::ChangePath(const std::string& newPath) {
  if (IsSamePath(GetPath(), newPath)) return;
  AssignItemIdList(TQelItemIdList::Parse(newPath));
}

void TQelFileListItem::AssignItemIdList(std::shared_ptr<IItemIdList> absolute) {
  const std::string oldPath = fPath;
  fPath.clear();
  if (absolute) {
    fPath = absolute->Path();
    if (fPath.empty()) fPath = absolute->DisplayPath();
  }
  // Parsing only: resolving the item (and its relative list) may touch the
  // disk, which the work items and the first display do.
  AssignAbsoluteItemIdList(std::move(absolute));
  InitSizes();
  if (fFileList != nullptr) fFileList->ItemPathChanged(*this, oldPath);
}

void TQelFileListItem::ResolveItemIdLists() {
  if (fResolving) return;
  fResolving = true;
  const auto absolute = AbsoluteItemIdList();
  if (absolute && !RelativeItemIdList()) SetRelativeItemIdList(absolute->GetLastPart());
  fResolving = false;
}

std::string TQelFileListItem::GetPath() { return fPath; }

TQelSelectionState TQelFileListItem::GetCheckState() const {
  const auto inherited = TQelCheckableListItem::GetCheckState();
  if (!Initialized() && fFileList != nullptr && fFileList->Checkboxes() &&
      inherited != TQelSelectionState::ssDisabled && fFileList->ShellLink() != nullptr && !fPath.empty())
    return fFileList->ShellLink()->SelectionList().IsPathSelected(fPath);
  return inherited;
}

void TQelFileListItem::ResetItem() {
  TQelCheckableListItem::ResetItem();
  // A fresh item of the same path in place of reloading the old one: it is
  // resolved when next used (by a work item or the display), not here.
  if (!fPath.empty()) {
    const auto fresh = TQelItemIdList::Parse(fPath);
    AssignAbsoluteItemIdList(fresh);
    SetFallbackCaption(TQelCustomFileList::ItemCaption(*fresh, fPath));
  }
  SetCaption({});
}

std::string TQelFileListItem::GetColumnText(const TShellColumnId& columnId) {
  const auto absolute = AbsoluteItemIdList();
  if (!absolute || columnId == TShellColumns::Invalid()) return {};
  // A drive or share root: its type is the storage type, its size the capacity.
  if (!fPath.empty() && IsRootPath(fPath)) {
    if (columnId == TShellColumns::ElementType())
      return TQelCheckableListItem::GetColumnText(TShellColumns::StorageType());
    if (columnId == TShellColumns::Size()) return TQelCheckableListItem::GetColumnText(TShellColumns::FullCapacity());
  }
  if (columnId == TShellColumns::ParentFolder()) {
    const auto end = fPath.find_last_of("\\/:");
    return end == std::string::npos ? std::string() : fPath.substr(0, end + 1);
  }
  if (columnId == TShellColumns::Size()) {
    // A folder's size is the sum of everything below it, counted in the
    // background; empty until it arrives.
    const auto size = FileSize();
    return size < 0 ? std::string() : FormatFileSize(size);
  }
  if (columnId == TShellColumns::ElementType()) return TypeText();
  return TQelCheckableListItem::GetColumnText(columnId);
}

int TQelFileListItem::Compare(const std::shared_ptr<IItemIdList>& relativeItemIdList, int shellIndex) {
  if (shellIndex == -1) shellIndex = fFileList != nullptr ? fFileList->SortShellIndex() : -1;
  if (shellIndex < 0) return 0;
  // Sorting runs on the GUI thread: only a list already resolved is asked
  // whether it is valid (resolving may need the disk); unresolved counts as valid.
  const auto valid = [](const std::shared_ptr<IItemIdList>& list) {
    return list && !(list->IsResolved() && list->IsInvalid());
  };
  const bool otherValid = valid(relativeItemIdList);
  if (!valid(AbsoluteItemIdList())) return shellIndex != 0 && otherValid ? -1 : 0;
  if (!otherValid) return shellIndex == 0 ? 0 : 1;
  const auto relative = RelativeItemIdList();
  if (!relative) return 1;
  if (shellIndex == 0) {
    const std::int32_t order = relative->CompareTo(relativeItemIdList, TItemIdListComparison::ilcDisplay);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  // This shell's folders order item ids by their bytes whatever the column,
  // which is no order of a column's values: the checkable item's sort then
  // compares the column texts.
  throw EOSError(platform::winerror::ERROR_NOT_SUPPORTED);
}

// A folder is a "Folder" whatever its name looks like; a file's type comes
// from its extension.
std::string TQelFileListItem::TypeText() const {
  if (fIsFolder) return Translate("Folder");
  return TQelSystemImageList::GetFileType(FileListItemExtension(fPath));
}

int TQelFileListItem::Compare(TQelCheckableListItem& other) {
  auto* second = dynamic_cast<TQelFileListItem*>(&other);
  if (fFileList == nullptr || second == nullptr) return 0;
  if (fIsFolder != second->fIsFolder) return fIsFolder ? -1 : 1;
  const auto sortedBy = fFileList->SortedBy();
  if (sortedBy == TShellColumns::ParentFolder()) {
    std::string folder1;
    std::string folder2;
    (void)SplitPath(fPath, folder1);
    (void)SplitPath(second->fPath, folder2);
    const int result = CompareTextLogical(folder1, folder2);
    return result != 0 ? result : CompareTextLogical(GetCaption(), second->GetCaption());
  }
  if (sortedBy == TShellColumns::ElementType()) return CompareTextLogical(TypeText(), second->TypeText());
  return TQelCheckableListItem::Compare(other);
}

}  // namespace qel
