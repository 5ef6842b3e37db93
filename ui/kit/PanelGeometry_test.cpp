/*
 * Pins the panel arithmetic to worked numbers, mostly in tables whose rows sit on either side of a
 * limit. The functions are called directly with plain values, so no widget or screen is needed.
 */
#include "ui/kit/PanelGeometry.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

struct TFitsBelowCase {
  const char* Name;
  int PopupTop;
  int PopupHeight;
  int MonitorTop;
  int MonitorHeight;
  bool Below;
};

TEST(PanelGeometry, FitsBelowOpensAboveOnlyFromTheLowerHalfWhenTheBottomIsCrossed) {
  // The two conditions are varied separately. 700 + 300 = 1000 reaches the bottom without crossing
  // it, and 301 crosses it. A top at 500 of 1000 isn't past the middle, but at 500 of 999 it is,
  // since 2 * 500 > 999. With a monitor top of -1000, a top at -300 counts as 700.
  const TFitsBelowCase cases[] = {
      {"ends exactly at the monitor's bottom", 700, 300, 0, 1000, true},
      {"one pixel too tall", 700, 301, 0, 1000, false},
      {"upper half, far too tall", 400, 900, 0, 1000, true},
      {"exactly at the middle stays below", 500, 600, 0, 1000, true},
      {"just past the middle", 501, 600, 0, 1000, false},
      {"odd height: the half is not rounded", 500, 600, 0, 999, false},
      {"second monitor below the first, measured from its top", 1700, 301, 1000, 1000, false},
      {"second monitor, fits", 1700, 300, 1000, 1000, true},
      {"monitor above the primary (negative top)", -300, 301, -1000, 1000, false},
  };
  for (const TFitsBelowCase& c : cases)
    EXPECT_EQ(FitsBelow(c.PopupTop, c.PopupHeight, c.MonitorTop, c.MonitorHeight), c.Below) << c.Name;
}

TEST(PanelGeometry, PopupPositionTouchesThePanelBelowOrAbove) {
  // A 24 px panel whose bottom is at 700 on a 1,000 px monitor.
  const QRect panel(100, 676, 250, 24);
  EXPECT_EQ(PopupPosition(panel, 300, 0, 1000), QPoint(100, 700));
  // One more pixel of height turns the pop-up over: its top is at 375 and its bottom edge meets
  // the panel's top at 676.
  EXPECT_EQ(PopupPosition(panel, 301, 0, 1000), QPoint(100, 676 - 301));
  // Nothing keeps it on the monitor sideways.
  EXPECT_EQ(PopupPosition(QRect(1900, 10, 250, 24), 300, 0, 1000), QPoint(1900, 34));
}

TEST(PanelGeometry, ComboButtonKeepsHalfTheBorderWidthFromTheEdges) {
  struct TCase {
    int BorderWidth;
    bool SystemStyle;
    QRect Expected;
  };
  // A 200 x 24 panel with an 18 px button; under a style of its own one
  // more pixel from the edges and two pixels shorter.
  const TCase cases[] = {
      {0, true, QRect(182, 0, 18, 24)},  {1, true, QRect(182, 0, 18, 24)},
      {2, true, QRect(181, 1, 18, 23)},  {3, true, QRect(181, 1, 18, 23)},
      {4, true, QRect(180, 2, 18, 22)},  {0, false, QRect(181, 1, 18, 22)},
      {3, false, QRect(180, 2, 18, 21)},
  };
  for (const TCase& c : cases) {
    // Made afresh for each row, so the button width of 18 and the pixel sizes of 1 and 2 are the
    // struct's defaults.
    TComboButtonMetrics metrics;
    metrics.PanelSize = QSize(200, 24);
    metrics.BorderWidth = c.BorderWidth;
    metrics.SystemStyle = c.SystemStyle;
    EXPECT_EQ(ComboButtonBounds(metrics), c.Expected) << c.BorderWidth << (c.SystemStyle ? " system" : " own");
  }
  // Odd widths round down, which is why the rows for 0 and 1, and for 2 and 3, expect the same
  // button.
  EXPECT_EQ(ComboButtonInset(0), 0);
  EXPECT_EQ(ComboButtonInset(1), 0);
  EXPECT_EQ(ComboButtonInset(2), 1);
  EXPECT_EQ(ComboButtonInset(3), 1);
}

TEST(PanelGeometry, CaptionAreaIsCentredBetweenTheMarginAndTheButton) {
  // The width is 200 - 2 * 3 - 18 = 176 and the top is 12 - 8 = 4.
  EXPECT_EQ(CaptionAreaBounds(QSize(200, 24), 16, 3, 18), QRect(3, 4, 176, 16));
  // 25 / 2 - 16 / 2 = 4.5, rounded to even.
  EXPECT_EQ(CaptionAreaBounds(QSize(200, 25), 16, 3, 18).top(), 4);
  // 27 / 2 - 16 / 2 = 5.5.
  EXPECT_EQ(CaptionAreaBounds(QSize(200, 27), 16, 3, 18).top(), 6);
}

TEST(PanelGeometry, GripSquareIsTheScrollBarSizedCornerWithAllEdgesInside) {
  // The square starts at 19 - 16 = 3 and includes 19 itself, one past the last client pixel, 18.
  // That is why (19, 19) counts as inside and (20, 19) does not.
  const QRect square = GripSquare(QRect(0, 0, 19, 19), 16, 16);
  struct TCase {
    QPoint Point;
    bool Inside;
  };
  const TCase cases[] = {
      {{3, 3}, true},   {{18, 18}, true}, {{19, 19}, true},  {{2, 10}, false},
      {{10, 2}, false}, {{0, 0}, false},  {{20, 19}, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsInGripSquare(square, c.Point), c.Inside) << c.Point.x() << "," << c.Point.y();
}

}  // namespace
}  // namespace qel
