/*
 * Checks the widget-free list rules with plain numbers: cell layout, hit positions, the sort
 * column's tint, the right-button drag mode and accessible names. Most tests walk a table of
 * inputs and expected results and print the inputs on failure, so a broken row can be told from
 * its neighbours. Layout results feed the hit test, so a change of margins shows up in both.
 */
#include "ui/views/VirtualTreeRules.h"

#include <gtest/gtest.h>

#include <vector>

#include "options/common/ColorHelper.h"

namespace qel {
namespace {

TEST(VirtualTreeRules, CellLayoutPlacesCheckBoxIconAndText) {
  struct TCase {
    int Check;
    int Icon;
    TVirtualTreeCellLayout Expected;
  };
  // The cell is 20 high, so a 13 pixel box starts at 40 + (20 - 13) / 2 = 43. It spans 102 to 115,
  // the icon follows at 117, and the text at 133 + 2 = 135.
  const TRect cell{100, 40, 300, 60};
  const std::vector<TCase> cases = {
      {13, 16, {{102, 43, 115, 56}, {117, 42, 133, 58}, {135, 40, 300, 60}}},
      {0, 16, {{}, {102, 42, 118, 58}, {120, 40, 300, 60}}},
      {13, 0, {{102, 43, 115, 56}, {}, {117, 40, 300, 60}}},
      {0, 0, {{}, {}, {102, 40, 300, 60}}},
  };
  for (const TCase& c : cases) EXPECT_EQ(LayoutVirtualTreeCell(cell, c.Check, c.Icon), c.Expected) << c.Check << " " << c.Icon;

  // A cell narrower than its boxes keeps an empty text rectangle inside it.
  const TVirtualTreeCellLayout narrow = LayoutVirtualTreeCell({0, 0, 10, 20}, 13, 16);
  // Unclamped, the text would start at 2 + 13 + 2 + 16 + 2 = 35, beyond the right edge at 10.
  EXPECT_EQ(narrow.TextRect.Left, 10);
  EXPECT_EQ(narrow.TextRect.Right, 10);
}

TEST(VirtualTreeRules, HitPositionsOfACell) {
  // Check box 2 to 15, icon 17 to 33, text from 35. Right edges are exclusive, so x = 15 already
  // lies in the gap, which counts as left of the label.
  const TVirtualTreeCellLayout layout = LayoutVirtualTreeCell({0, 0, 200, 20}, 13, 16);
  const struct {
    TPoint Point;
    THitPosition Expected;
  } cases[] = {
      {{1, 10}, THitPosition::hiOnItemLeft},       {{2, 3}, THitPosition::hiOnItemCheckbox},
      {{14, 15}, THitPosition::hiOnItemCheckbox},  {{15, 10}, THitPosition::hiOnItemLeft},
      {{17, 10}, THitPosition::hiOnItemIcon},      {{35, 10}, THitPosition::hiOnItemLabel},
      {{84, 10}, THitPosition::hiOnItemLabel},     {{85, 10}, THitPosition::hiOnItemRight},
  };
  for (const auto& c : cases) {
    // A text 50 wide covers 35 to 84; 85 is the first point to its right.
    const THitPositions hit = VirtualTreeCellHitPositions(layout, c.Point, 50);
    EXPECT_TRUE(hit.Contains(THitPosition::hiOnItem)) << c.Point.X;
    EXPECT_EQ(hit, (THitPositions{THitPosition::hiOnItem, c.Expected})) << c.Point.X << "," << c.Point.Y;
  }
}

TEST(VirtualTreeRules, SortColumnTint) {
  // A sort column of -1 or one equal to the column count is not tinted, even when the asked column
  // has the same number.
  const struct {
    bool Colorize;
    int SortColumn;
    int ColumnCount;
    int Column;
    bool Expected;
  } cases[] = {
      {true, 1, 3, 1, true},  {true, 1, 3, 0, false},  {false, 1, 3, 1, false},
      {true, 3, 3, 3, false}, {true, -1, 3, -1, false}, {true, 0, 1, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTintedSortColumn(c.Colorize, c.SortColumn, c.ColumnCount, c.Column), c.Expected)
        << c.Colorize << " " << c.SortColumn << "/" << c.ColumnCount << " column " << c.Column;

  // White turns a little darker, black a little lighter.
  const TRgbValues light = TColorHelper::GetRgbValues(SortColumnTint(0xFFFFFF));
  // 0.04 of 255 is about 10, so 255 becomes 245 and 0 becomes 10.
  EXPECT_EQ(light, (TRgbValues{245, 245, 245}));
  EXPECT_EQ(TColorHelper::GetRgbValues(SortColumnTint(0)), (TRgbValues{10, 10, 10}));
}

TEST(VirtualTreeRules, RightButtonDragOffersEveryEffectOnDrop) {
  EXPECT_EQ(DropEffectOnDrop(1, true), 7U);
  // The right-button drag offers the full set even if the last drag-over left no effect.
  EXPECT_EQ(DropEffectOnDrop(0, true), 7U);
  EXPECT_EQ(DropEffectOnDrop(2, false), 2U);
  EXPECT_EQ(DragOverShift({TShiftStateFlag::ssCtrl}, false),
            (TShiftState{TShiftStateFlag::ssCtrl, TShiftStateFlag::ssLeft}));
  EXPECT_EQ(DragOverShift({TShiftStateFlag::ssRight}, true), TShiftState{TShiftStateFlag::ssRight});
}

TEST(VirtualTreeRules, AccessibleNameFromObjectName) {
  // A digit is not a lower-case letter, so "list2View" stays whole, and a run of capitals is not
  // split.
  const struct {
    const char* Name;
    const char* Expected;
  } cases[] = {
      {"ResultList", "Result List"}, {"search_resultList", "search result List"},
      {"", ""},                      {"ABC", "ABC"},
      {"a_B", "a B"},                {"xYzWv", "x Yz Wv"},
      {"list2View", "list2View"},    {"__", "  "},
  };
  for (const auto& c : cases) EXPECT_EQ(AccessibleNameFromObjectName(c.Name), c.Expected) << c.Name;
}

}  // namespace
}  // namespace qel
