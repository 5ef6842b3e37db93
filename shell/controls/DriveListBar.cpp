/*
 * Turns a volume's byte counts into a free percentage, from which the bar's colour, fill width and
 * text are worked out without any shared state.
 */
#include "shell/controls/DriveListBar.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qel {

double DrivePercentFree(std::int64_t totalSpace, std::int64_t freeSpace) noexcept {
  // Covers an unknown total of -1 as well as a division by zero.
  if (totalSpace < 1) return 0;
  return static_cast<double>(freeSpace) / static_cast<double>(totalSpace) * 100.0;
}

TColor DriveBarColor(double percentFree, TDriveType driveType, const TDriveBarColors& colors) noexcept {
  // Tested before the levels, so a full disc at 0 % free keeps the normal colour.
  if (driveType == TDriveType::dtCdRom) return colors.StatusBarColor;
  if (percentFree < colors.ErrorLevelPercent) return colors.ErrorColor;
  if (percentFree < colors.WarnLevelPercent) return colors.WarnColor;
  return colors.StatusBarColor;
}

int DriveBarFillWidth(int innerWidth, double percentFree) noexcept {
  if (innerWidth <= 0) return 0;
  const double width = std::nearbyint(static_cast<double>(innerWidth) * percentFree / 100.0);
  // Negative or over 100 % shares stay within the bar.
  return static_cast<int>(std::clamp(width, 0.0, static_cast<double>(innerWidth)));
}

std::string DrivePercentText(double percentFree) {
  // Halves go to the even number in the default rounding mode: 12.5 gives "12 %".
  return std::to_string(static_cast<long long>(std::nearbyint(percentFree))) + " %";
}

}  // namespace qel
