/*
 * Works out pop-up positions and the rectangles inside a panel from numbers passed in, without
 * touching a widget or keeping state. PopupPosition asks FitsBelow which side to use, and
 * IsInGripSquare tests against the square that GripSquare builds.
 */
#include "ui/kit/PanelGeometry.h"

#include "ui/kit/Drawing.h"

namespace qel {

bool FitsBelow(int popupTop, int popupHeight, int monitorTop, int monitorHeight) noexcept {
  // Widened so that neither the difference nor the doubling and the sum below can overflow an int.
  const long long relativeTop = static_cast<long long>(popupTop) - monitorTop;
  // relativeTop > monitorHeight / 2, without losing the half.
  const bool lowerHalf = 2 * relativeTop > monitorHeight;
  const bool crossesBottom = relativeTop + popupHeight > monitorHeight;
  return !(lowerHalf && crossesBottom);
}

QPoint PopupPosition(const QRect& panelRect, int popupHeight, int monitorTop, int monitorHeight) noexcept {
  // QRect::bottom() would be one pixel less: top 676 and height 24 touch at 700.
  const int below = panelRect.top() + panelRect.height();
  if (FitsBelow(below, popupHeight, monitorTop, monitorHeight)) return {panelRect.left(), below};
  return {panelRect.left(), panelRect.top() - popupHeight};
}

QRect ComboButtonBounds(const TComboButtonMetrics& metrics) noexcept {
  const int inset = ComboButtonInset(metrics.BorderWidth);
  const int width = metrics.ButtonWidth;
  const int panelWidth = metrics.PanelSize.width();
  const int panelHeight = metrics.PanelSize.height();
  if (metrics.SystemStyle) return {panelWidth - width - inset, inset, width, panelHeight - inset};
  // For a 200 x 24 panel with border width 3 the inset is 1, giving x 180, y 2 and height 21, so
  // the button ends one pixel above the panel's bottom.
  return {panelWidth - width - inset - metrics.OnePixel, inset + metrics.OnePixel, width,
          panelHeight - inset - metrics.TwoPixels};
}

QRect CaptionAreaBounds(const QSize& panelSize, int textHeight, int margin, int buttonWidth) noexcept {
  const int top = RoundHalfEven(panelSize.height() / 2.0 - textHeight / 2.0);
  return {margin, top, panelSize.width() - 2 * margin - buttonWidth, textHeight};
}

QRect GripSquare(const QRect& clientRect, int scrollBarWidth, int scrollBarHeight) noexcept {
  // Right and bottom are exclusive edges here, as the client rectangle's
  // width and height are.
  const int right = clientRect.left() + clientRect.width();
  const int bottom = clientRect.top() + clientRect.height();
  // This constructor takes both corners as inclusive, so the square is one pixel larger each way
  // than the scroll bar sizes.
  return QRect(QPoint(right - scrollBarWidth, bottom - scrollBarHeight), QPoint(right, bottom));
}

bool IsInGripSquare(const QRect& square, const QPoint& point) noexcept {
  return point.x() >= square.left() && point.x() <= square.right() && point.y() >= square.top() &&
         point.y() <= square.bottom();
}

}  // namespace qel
