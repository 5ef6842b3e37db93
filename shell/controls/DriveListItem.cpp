/*
 * Supplies a drive row's caption, the geometry of its unavailable mark and its sorting and
 * resetting. Compare maps the list's sorted column to a TDriveRowSort and passes both rows' paths,
 * captions and stored space figures to CompareDriveRows. Columns without such a mapping stay with
 * the base class.
 */
#include "shell/controls/DriveListItem.h"

#include <algorithm>
#include <cmath>

#include "columns/ShellColumns.h"
#include "shell/controls/DriveListBar.h"
#include "shell/controls/DriveListOrder.h"
#include "shell/controls/FileList.h"

namespace qel {

std::string DriveRowCaption(const std::string& path, const std::string& label, bool volumeRoot,
                            bool showShellObjectNames) {
  if (!showShellObjectNames || !volumeRoot || label.empty()) return path;
  return label + " (" + path + ")";
}

// A 24-pixel icon at scale 1.5 gives a side of 9, so both lines span 11 to 20 in each direction,
// and the pen is 3 wide.
TDriveUnavailableCross DriveUnavailableCrossOf(QSize iconSize, double scale) {
  const auto scaled = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
  const int side = scaled(6);
  // Corners as the outline of a rectangle counts them: right and bottom
  // are the first pixels outside the icon.
  const double right = iconSize.width() - 4;
  const double bottom = iconSize.height() - 4;
  const double left = right - side;
  const double top = bottom - side;
  // A scale of 0.2 would round the pen to 0, so it is held at 1 or more.
  return {QLineF(left, top, right, bottom), QLineF(right, top, left, bottom), std::max(scaled(2), 1)};
}

double TQelDriveListItem::PercentFree() const noexcept { return DrivePercentFree(fTotalSpace, fFreeSpace); }

// Resetting the total is enough for PercentFree, which gives 0 below a total of 1 whatever
// fFreeSpace still holds.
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
  // Name also serves a list with no valid sort column; the last branch below lets Invalid through
  // for that.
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
