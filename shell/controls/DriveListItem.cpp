#include "shell/controls/DriveListItem.h"

#include "shell/controls/DriveListBar.h"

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

}  // namespace qel
