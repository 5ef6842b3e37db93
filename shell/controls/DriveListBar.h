#pragma once
// The free-space bar of a drive row: which rows show one, how far it is
// filled and in which colour. Pure rules, so that drawing and tests agree.

#include <cstdint>
#include <string>

#include "core/Interfaces.h"
#include "options/common/Colors.h"

namespace qel {

struct TDriveBarColors {
  // The normal range: red 144, green 144, blue 255.
  TColor StatusBarColor = RGBToColor(144, 144, 255);
  TColor WarnColor = RGBToColor(255, 255, 0);
  TColor ErrorColor = RGBToColor(255, 0, 0);
  // Free percentages below these levels take the warn and error colours.
  int WarnLevelPercent = 8;
  int ErrorLevelPercent = 2;
};

// Free space in percent of the total; 0 for a total below 1.
[[nodiscard]] double DrivePercentFree(std::int64_t totalSpace, std::int64_t freeSpace) noexcept;

// Only a row whose total is known and above 0 shows a bar.
[[nodiscard]] constexpr bool DriveRowShowsBar(std::int64_t totalSpace) noexcept { return totalSpace > 0; }

// The bar's colour: the normal colour for optical discs (always full),
// else the error colour below the error level, the warn colour below the
// warn level, the normal colour otherwise. The levels compare with "less
// than": exactly the error level is a warning.
[[nodiscard]] TColor DriveBarColor(double percentFree, TDriveType driveType, const TDriveBarColors& colors) noexcept;

// The filled width of a bar whose inner width is innerWidth pixels, rounded
// half to even and kept within 0 and innerWidth.
[[nodiscard]] int DriveBarFillWidth(int innerWidth, double percentFree) noexcept;

// The text of the free-percentage cell: the rounded percentage and " %".
[[nodiscard]] std::string DrivePercentText(double percentFree);

}  // namespace qel
