/*
 * Holds the calculations behind the list's cells, free of any painting or widget state.
 * LayoutVirtualTreeCell places the check box, icon and text of a cell, and
 * VirtualTreeCellHitPositions reads that same layout to tell what a point is on, so both must be
 * given matching sizes. The remaining functions settle tint, drag state and names from their
 * arguments alone.
 */
#include "ui/views/VirtualTreeRules.h"

#include <algorithm>

#include "options/common/ColorHelper.h"
#include "ui/views/VirtualTreeBase.h"

namespace qel {

namespace {

// Right and bottom edges are outside, so touching rectangles never both claim a point.
bool VirtualTreeRectContains(const TRect& pRect, TPoint pPoint) {
  return pPoint.X >= pRect.Left && pPoint.X < pRect.Right && pPoint.Y >= pRect.Top && pPoint.Y < pRect.Bottom;
}

TRect VirtualTreeSquareAt(int pLeft, const TRect& pCell, int pSize) {
  // A cell from 0 to 20 with a size of 16 gives a top of 2.
  const int top = pCell.Top + (pCell.Bottom - pCell.Top - pSize) / 2;
  return {pLeft, top, pLeft + pSize, top + pSize};
}

}  // namespace

// With a cell from 0 to 100, margin 4 and both sizes 16, the check box starts at 4, the icon at 24
// and the text at 44. A size of 0 takes no room, margin included.
TVirtualTreeCellLayout LayoutVirtualTreeCell(const TRect& pCell, int pCheckSize, int pIconSize, int pMargin) {
  TVirtualTreeCellLayout layout;
  int left = pCell.Left + pMargin;
  if (pCheckSize > 0) {
    layout.CheckRect = VirtualTreeSquareAt(left, pCell, pCheckSize);
    left += pCheckSize + pMargin;
  }
  if (pIconSize > 0) {
    layout.IconRect = VirtualTreeSquareAt(left, pCell, pIconSize);
    left += pIconSize + pMargin;
  }
  // In a cell too narrow for its images the text gets zero width, never a negative one.
  layout.TextRect = {std::min(left, pCell.Right), pCell.Top, pCell.Right, pCell.Bottom};
  return layout;
}

// With text from 44 and a text width of 30, x 60 is on the label and x 74 is right of it.
THitPositions VirtualTreeCellHitPositions(const TVirtualTreeCellLayout& pLayout, TPoint pPoint, int pTextWidth) {
  THitPositions result{THitPosition::hiOnItem};
  if (VirtualTreeRectContains(pLayout.CheckRect, pPoint)) return result.Include(THitPosition::hiOnItemCheckbox);
  if (VirtualTreeRectContains(pLayout.IconRect, pPoint)) return result.Include(THitPosition::hiOnItemIcon);
  const int textRight = std::min(pLayout.TextRect.Left + pTextWidth, pLayout.TextRect.Right);
  if (pPoint.X < pLayout.TextRect.Left) return result.Include(THitPosition::hiOnItemLeft);
  if (pPoint.X < textRight) return result.Include(THitPosition::hiOnItemLabel);
  return result.Include(THitPosition::hiOnItemRight);
}

TColor SortColumnTint(TColor pBackground) { return TColorHelper::GetReducedColor(pBackground, 0.04); }

// The sort column may be -1 or beyond the columns there are; neither tints anything.
bool IsTintedSortColumn(bool pColorizeSortColumn, int pSortColumn, int pColumnCount, int pColumn) {
  return pColorizeSortColumn && pSortColumn >= 0 && pSortColumn < pColumnCount && pColumn == pSortColumn;
}

TShiftState DragOverShift(TShiftState pShift, bool pRightButtonDrag) {
  if (!pRightButtonDrag) pShift.Include(TShiftStateFlag::ssLeft);
  return pShift;
}

std::uint32_t DropEffectOnDrop(std::uint32_t pEffect, bool pRightButtonDrag) {
  return pRightButtonDrag ? pEffect | 7U : pEffect;
}

// Underscores become spaces, and a space goes between a small and a capital letter: HostName_Label
// gives Host Name Label, while a run of capitals stays together.
std::string AccessibleNameFromObjectName(const std::string& pObjectName) {
  std::string result;
  result.reserve(pObjectName.size() + 8);
  for (const char c : pObjectName) {
    const char next = c == '_' ? ' ' : c;
    if (!result.empty() && result.back() >= 'a' && result.back() <= 'z' && next >= 'A' && next <= 'Z')
      result.push_back(' ');
    result.push_back(next);
  }
  return result;
}

}  // namespace qel
