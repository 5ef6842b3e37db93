/*
 * Exercises the scroll box on a real widget tree: the fixture builds a 300 by 200 box with three
 * columns, each test puts children on the panel and recomputes the ranges, then drives the scroll
 * bars or reads the logical extents. Moving a bar is the only stimulus, so panel, header and
 * callback have to follow from the box's own scroll handling.
 */
#include "ui/filters/HeaderScrollBox.h"

#include <gtest/gtest.h>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

struct THeaderBoxFixture : ::testing::Test {
  THeaderBoxFixture() : box(nullptr) {
    box.resize(300, 200);
    for (const char* caption : {"One", "Two", "Three"}) box.AddHeaderSection(caption);
    for (int section = 0; section < 3; ++section) box.HeaderControl().resizeSection(section, 80);
    box.show();
  }
  // The ranges are recomputed after the child has its geometry and is shown, because the box
  // measures visible children only. The panel owns the child.
  QWidget& AddChild(int x, int y, int w, int h) {
    auto* child = new QWidget(&box.Panel());
    child->setGeometry(x, y, w, h);
    child->show();
    box.UpdateScrollRanges();
    return *child;
  }
  THeaderScrollBox box;
};

TEST_F(THeaderBoxFixture, HeaderStaysOnTopAndMovesSideways) {
  AddChild(0, 0, 600, 800);
  // Taken after the ranges exist, so that a later difference can only come from scrolling.
  const QRect header = box.HeaderControl().geometry();
  QWidget& panel = box.Panel();
  box.verticalScrollBar()->setValue(40);
  EXPECT_EQ(box.HeaderControl().geometry(), header);
  EXPECT_EQ(panel.y(), -40);
  box.verticalScrollBar()->setValue(0);
  EXPECT_EQ(box.HeaderControl().geometry(), header);
  EXPECT_EQ(panel.y(), 0);

  int reported = -1;
  box.OnHorzScroll = [&](THeaderScrollBox&, int position) { reported = position; };
  box.horizontalScrollBar()->setValue(30);
  EXPECT_EQ(box.HeaderControl().sectionViewportPosition(0), -30);
  EXPECT_EQ(panel.x(), -30);
  EXPECT_EQ(reported, 30);
  testing::SaveScreenshot(box, "header_scroll_box");
}

TEST_F(THeaderBoxFixture, RangesCoverContentAndColumns) {
  // Content narrower than the columns: the columns decide the width.
  for (int section = 0; section < 3; ++section) box.HeaderControl().resizeSection(section, 200);
  // A child 50 wide cannot explain a width of 600; the three columns of 200 can.
  AddChild(0, 0, 50, 50);
  EXPECT_GE(box.LogicalWidth(), 600);
  // A child that follows the panel's width only lengthens the range.
  auto& wide = AddChild(0, 0, 5000, 900);
  // Setting the mark changes no range by itself here; the next call recounts without the 5000.
  THeaderScrollBox::SetFollowsPanelWidth(wide, true);
  box.UpdateScrollRanges();
  EXPECT_LT(box.LogicalWidth(), 5000);
  EXPECT_GE(box.LogicalHeight(), 900);
}

}  // namespace
}  // namespace qel
