/*
 * Runs pairs of hand-made keys through CompareDriveRows, with no list or volume behind them. Each
 * case names the sort and the expected sign.
 */
#include "shell/controls/DriveListOrder.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(DriveListOrder, RowsCompareByPathFiguresAndCaption) {
  using S = TDriveRowSort;
  struct TCase {
    TDriveRowKey a;
    TDriveRowKey b;
    S sort;
    int expected;  // sign
  };
  // The /x and /y pair with 10 of 100 and 40 of 50 free shows that the sorts differ: /x comes
  // after by total, but before by free space and by percentage, 10 against 80.
  const TCase cases[] = {
      {{"/home", "home"}, {"/", "Root"}, S::Name, 1},
      {{"/Media", "m"}, {"/media/usb", "u"}, S::Name, -1},       // letter case ignored
      {{"\\\\server\\share", "a"}, {"/zzz", "z"}, S::Name, 1},   // network after local
      {{"", "x"}, {"/a", "a"}, S::Name, 1},                      // no path: last
      {{"/a", "a"}, {"", "x"}, S::Name, -1},
      {{"/data/", "\\\\nas"}, {"/data", "data"}, S::Name, 1},    // same path: captions decide
      {{"/data/", "B"}, {"/data", "a"}, S::Name, 1},
      {{"/x", "x", 100, 10}, {"/y", "y", 50, 40}, S::TotalSpace, 1},
      {{"/x", "x", 100, 10}, {"/y", "y", 50, 40}, S::FreeSpace, -1},
      {{"/x", "x", 100, 10}, {"/y", "y", 50, 40}, S::PercentFree, -1},
      {{"/x", "b", 0, 0}, {"/y", "a", -1, 0}, S::PercentFree, 1},  // both 0 %: caption
      {{"/x", "same", 100, 10}, {"/y", "same", 100, 10}, S::TotalSpace, 0},
  };
  for (const auto& c : cases) {
    const int result = CompareDriveRows(c.a, c.b, c.sort);
    // Reduces the result to -1, 0 or 1, because CompareDriveRows promises a sign and no particular
    // size.
    EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a.Path << " / " << c.b.Path;
  }
}

}  // namespace
}  // namespace qel
