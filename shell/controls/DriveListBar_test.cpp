/*
 * Checks the bar's pure rules on fixed figures, with no widget or drive involved. One table takes
 * the colour choice across both level boundaries and another takes the fill width through rounding
 * and clamping. Single calls cover the percentage, the visibility and the text.
 */
#include "shell/controls/DriveListBar.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(DriveListBar, ColourFollowsTheLevelsWithLessThan) {
  const TDriveBarColors colors;  // warn below 8 %, error below 2 %
  struct TCase {
    double percent;
    TDriveType type;
    TColor expected;
  };
  const TCase cases[] = {
      {0.0, TDriveType::dtFixed, colors.ErrorColor},
      {1.99, TDriveType::dtFixed, colors.ErrorColor},
      {2.0, TDriveType::dtFixed, colors.WarnColor},  // exactly the error level is a warning
      {7.9, TDriveType::dtFixed, colors.WarnColor},
      {8.0, TDriveType::dtFixed, colors.StatusBarColor},
      {100.0, TDriveType::dtRemote, colors.StatusBarColor},
      {0.0, TDriveType::dtCdRom, colors.StatusBarColor},  // a disc is always full
      {5.0, TDriveType::dtRemovable, colors.WarnColor},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DriveBarColor(c.percent, c.type, colors), c.expected) << c.percent << " % " << EnumToString(c.type);
}

TEST(DriveListBar, PercentFillAndWhichRowsShowABar) {
  EXPECT_DOUBLE_EQ(DrivePercentFree(0, 0), 0);
  EXPECT_DOUBLE_EQ(DrivePercentFree(-1, 5), 0);
  EXPECT_DOUBLE_EQ(DrivePercentFree(200, 4), 2.0);
  EXPECT_FALSE(DriveRowShowsBar(0));
  EXPECT_FALSE(DriveRowShowsBar(-1));
  EXPECT_TRUE(DriveRowShowsBar(1));

  struct TCase {
    int width;
    double percent;
    int expected;
  };
  // 10 pixels at 25 % are 2.5 and go down to 2, while at 35 % they are 3.5 and go up to 4;
  // rounding half up would fail the first. 150 % and -5 % check the two clamps.
  const TCase cases[] = {{100, 0, 0}, {100, 50, 50}, {100, 100, 100}, {10, 25, 2} /* 2.5 to even */,
                         {10, 35, 4}, {100, 150, 100}, {100, -5, 0},  {0, 50, 0}};
  for (const auto& c : cases) EXPECT_EQ(DriveBarFillWidth(c.width, c.percent), c.expected) << c.width << " " << c.percent;
  // Only the text is rounded: 7.9 reads "8 %" here, yet still takes the warn colour in the table
  // above.
  EXPECT_EQ(DrivePercentText(7.9), "8 %");
  EXPECT_EQ(DrivePercentText(0.4), "0 %");
}

}  // namespace
}  // namespace qel
