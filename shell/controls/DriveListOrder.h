#pragma once
// The order of the drive list's rows: by name, volumes and folders by path
// with network entries ("\\...") after local ones and rows without a path
// last; by the space columns numerically, equal figures by caption.

#include <cstdint>
#include <string>

namespace qel {

struct TDriveRowKey {
  std::string Path;
  std::string Caption;
  std::int64_t TotalSpace = -1;
  std::int64_t FreeSpace = 0;
};

// Which figure a sort by a space column compares.
enum class TDriveRowSort { Name, TotalSpace, FreeSpace, PercentFree };

// Below 0 when a sorts before b, 0 when equal, above 0 after (ascending).
[[nodiscard]] int CompareDriveRows(const TDriveRowKey& a, const TDriveRowKey& b, TDriveRowSort sort);

}  // namespace qel
