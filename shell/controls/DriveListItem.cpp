#include "shell/controls/DriveListItem.h"

#include "columns/ShellColumns.h"
#include "shell/controls/DriveListBar.h"
#include "shell/controls/DriveListOrder.h"
#include "shell/controls/FileList.h"

namespace qel {

double TQelDriveListItem::PercentFree() const noexcept { return DrivePercentFree(fTotalSpace, fFreeSpace); }

void TQelDriveListItem::InitSizes() {
  fTotalSpace = -1;
  TQelFileListItem::InitSizes();
}

void TQelDriveListItem::ResetItem() {
  if (ItemIdListPending()) return;
  TQelFileListItem::ResetItem();
}

int TQelDriveListItem::Compare(TQelCheckableListItem& other) {
  auto* otherRow = dynamic_cast<TQelDriveListItem*>(&other);
  if (otherRow == nullptr || FileList() == nullptr) return TQelFileListItem::Compare(other);
  const TShellColumnId sortedBy = FileList()->SortedBy();
  TDriveRowSort sort = TDriveRowSort::Name;
  if (sortedBy == TShellColumns::FullCapacity())
    sort = TDriveRowSort::TotalSpace;
  else if (sortedBy == TShellColumns::FreeSize())
    sort = TDriveRowSort::FreeSpace;
  else if (sortedBy == TShellColumns::QelDriveListFreePercentage())
    sort = TDriveRowSort::PercentFree;
  else if (!(sortedBy == TShellColumns::Name()) && !(sortedBy == TShellColumns::Invalid()))
    return TQelFileListItem::Compare(other);
  return CompareDriveRows({GetPath(), GetCaption(), fTotalSpace, fFreeSpace},
                          {otherRow->GetPath(), otherRow->GetCaption(), otherRow->fTotalSpace, otherRow->fFreeSpace},
                          sort);
}

}  // namespace qel
