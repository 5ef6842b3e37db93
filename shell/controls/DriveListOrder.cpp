/*
 * Compares two row keys by one figure or by path, using the caption to settle ties. The space
 * sorts set a result and leave the switch, while the name sort returns from inside its case.
 */
#include "shell/controls/DriveListOrder.h"

#include <cmath>

#include "core/paths/ShellPaths.h"
#include "core/text/TextCompare.h"
#include "shell/controls/DriveListBar.h"

namespace qel {

namespace {

bool DriveOrderIsNetwork(const std::string& text) { return text.starts_with('\\'); }

// Compares instead of subtracting, since a difference of 4294967296 bytes narrowed to a 32-bit int
// would become 0, a false tie.
int DriveOrderSign(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int DriveOrderCompareCaptions(const TDriveRowKey& a, const TDriveRowKey& b) {
  return CompareTextFolded(a.Caption, b.Caption);
}

// Whole percentages are compared, so 98 and 102 free of 1000 both count as 10 and the caption
// decides. Unknown (-1) and unavailable (0) totals both count as 0.
std::int64_t DriveOrderRoundedPercent(const TDriveRowKey& key) {
  if (key.TotalSpace <= 0) return 0;
  return static_cast<std::int64_t>(std::nearbyint(DrivePercentFree(key.TotalSpace, key.FreeSpace)));
}

}  // namespace

int CompareDriveRows(const TDriveRowKey& a, const TDriveRowKey& b, TDriveRowSort sort) {
  int result = 0;
  switch (sort) {
    case TDriveRowSort::TotalSpace:
      result = DriveOrderSign(a.TotalSpace, b.TotalSpace);
      break;
    case TDriveRowSort::FreeSpace:
      result = DriveOrderSign(a.FreeSpace, b.FreeSpace);
      break;
    case TDriveRowSort::PercentFree:
      result = DriveOrderSign(DriveOrderRoundedPercent(a), DriveOrderRoundedPercent(b));
      break;
    case TDriveRowSort::Name:
      if (a.Path.empty() != b.Path.empty()) return a.Path.empty() ? 1 : -1;
      // Past the check above, the paths are both empty or both set, so testing one is enough.
      if (a.Path.empty() || IsSamePath(a.Path, b.Path)) {
        if (!a.Caption.empty() && !b.Caption.empty() &&
            DriveOrderIsNetwork(a.Caption) != DriveOrderIsNetwork(b.Caption))
          return DriveOrderIsNetwork(a.Caption) ? 1 : -1;
        return DriveOrderCompareCaptions(a, b);
      }
      if (DriveOrderIsNetwork(a.Path) != DriveOrderIsNetwork(b.Path)) return DriveOrderIsNetwork(a.Path) ? 1 : -1;
      return CompareTextFolded(a.Path, b.Path);
  }
  return result != 0 ? result : DriveOrderCompareCaptions(a, b);
}

}  // namespace qel
