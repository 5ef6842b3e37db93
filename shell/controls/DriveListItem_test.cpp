#include "shell/controls/DriveListItem.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

TEST(DriveListItem, CaptionShowsVolumeLabelOnlyForLabelledVolumesWithNamesOn) {
  struct Case {
    const char* path;
    const char* label;
    bool volumeRoot;
    bool names;
    const char* expected;
  };
  const Case cases[] = {
      {"/media/usb", "BACKUP", true, true, "BACKUP (/media/usb)"},
      {"/", "system", true, true, "system (/)"},
      {"/media/usb", "BACKUP", true, false, "/media/usb"},
      // A volume without a label, and a folder on a labelled volume, show their path.
      {"/mnt/data", "", true, true, "/mnt/data"},
      {"/media/usb/photos", "BACKUP", false, true, "/media/usb/photos"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DriveRowCaption(c.path, c.label, c.volumeRoot, c.names), c.expected) << c.path << " " << c.names;
}

TEST(DriveListItem, UnavailableCrossSitsInTheIconsBottomRightCorner) {
  struct Case {
    int iconSide;
    double scale;
    QLineF down;
    QLineF up;
    int penWidth;
  };
  const Case cases[] = {
      {16, 1.0, QLineF(6, 6, 12, 12), QLineF(12, 6, 6, 12), 2},
      // Size and pen grow with the scale; the 4-pixel inset does not.
      {32, 2.0, QLineF(16, 16, 28, 28), QLineF(28, 16, 16, 28), 4},
      {24, 1.5, QLineF(11, 11, 20, 20), QLineF(20, 11, 11, 20), 3},
  };
  for (const auto& c : cases) {
    const TDriveUnavailableCross cross = DriveUnavailableCrossOf(QSize(c.iconSide, c.iconSide), c.scale);
    EXPECT_EQ(cross.Down, c.down) << c.iconSide;
    EXPECT_EQ(cross.Up, c.up) << c.iconSide;
    EXPECT_EQ(cross.PenWidth, c.penWidth) << c.iconSide;
  }
}

}  // namespace
}  // namespace qel
