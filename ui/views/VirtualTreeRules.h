#pragma once
// The rules of the list on screen that need no widget: where the check box,
// icon and text of a cell go and what a point hits there, the sort column's
// tint, the right-button drag mode, and the accessible name made from the
// object name.

#include <cstdint>
#include <string>

#include "options/common/Colors.h"
#include "ui/views/VirtualTree.h"

namespace qel {

// The parts of a cell, in list coordinates; empty rectangles for parts the
// cell does not have.
struct TVirtualTreeCellLayout {
  TRect CheckRect;
  TRect IconRect;
  TRect TextRect;
  friend bool operator==(const TVirtualTreeCellLayout&, const TVirtualTreeCellLayout&) = default;
};

// Gap around the check box and the icon, in pixels at 96 DPI.
inline constexpr int kVirtualTreeCellMargin = 2;

// Check box (when pCheckSize > 0), icon (when pIconSize > 0) and text from
// the left of the cell, each centred vertically; the text takes the rest.
[[nodiscard]] TVirtualTreeCellLayout LayoutVirtualTreeCell(const TRect& pCell, int pCheckSize, int pIconSize,
                                                           int pMargin = kVirtualTreeCellMargin);

// What a point of a cell hits: hiOnItem and one of the check box, the icon,
// the label (the text as wide as pTextWidth), left of the label or right of
// it.
[[nodiscard]] THitPositions VirtualTreeCellHitPositions(const TVirtualTreeCellLayout& pLayout, TPoint pPoint,
                                                        int pTextWidth);

// The sort column's background: the list's background moved toward the
// middle by 0.04.
[[nodiscard]] TColor SortColumnTint(TColor pBackground);
// Whether the column is tinted as the sort column.
[[nodiscard]] bool IsTintedSortColumn(bool pColorizeSortColumn, int pSortColumn, int pColumnCount, int pColumn);

// The right-button drag mode: a drag that entered with the right button
// offers every effect on its drop (the drop handler then asks the user);
// other drags report the left button while they move over the list.
[[nodiscard]] TShiftState DragOverShift(TShiftState pShift, bool pRightButtonDrag);
[[nodiscard]] std::uint32_t DropEffectOnDrop(std::uint32_t pEffect, bool pRightButtonDrag);

// "_" become blanks, and a blank goes between a lower-case letter a-z and an
// upper-case letter A-Z that follows it: "search_resultList" gives
// "search result List".
[[nodiscard]] std::string AccessibleNameFromObjectName(const std::string& pObjectName);

}  // namespace qel
