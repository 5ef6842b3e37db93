#pragma once
// The geometry of the kit's panels as plain arithmetic: where a pop-up opens
// against its panel, where the drop-down button and the caption sit inside
// the panel, and the size-grip square of a resizer grip. Sizes are device
// pixels of the control (already scaled).

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

namespace qel {

// Whether a pop-up whose top edge is at popupTop (screen) stays below its
// panel on a monitor of that top and height. It goes above only when its top
// lies in the lower half of the monitor and its bottom would cross the
// monitor's bottom edge; a pop-up opened from the upper half always goes
// below, even when it is too tall for the room left.
[[nodiscard]] bool FitsBelow(int popupTop, int popupHeight, int monitorTop, int monitorHeight) noexcept;

// The top-left corner (screen) of a pop-up opened from a panel whose outer
// rectangle on the screen is panelRect: below the panel touching its bottom
// edge, or, when it does not fit there, above it touching its top edge. The
// left edges line up; nothing moves the pop-up back onto the monitor
// sideways.
[[nodiscard]] QPoint PopupPosition(const QRect& panelRect, int popupHeight, int monitorTop, int monitorHeight) noexcept;

// Where the drop-down button of a pop-up panel sits. It keeps half the
// panel's border width (rounded down) from the top and right edges; under a
// style of its own (not the application's) it keeps one more pixel (scaled:
// onePixel) from the edges and is twoPixels shorter.
struct TComboButtonMetrics {
  QSize PanelSize;
  int BorderWidth = 0;
  int ButtonWidth = 18;
  bool SystemStyle = true;
  int OnePixel = 1;
  int TwoPixels = 2;
};
[[nodiscard]] QRect ComboButtonBounds(const TComboButtonMetrics& metrics) noexcept;
// Half the border width, rounded down: the inset of the drop-down button.
[[nodiscard]] constexpr int ComboButtonInset(int borderWidth) noexcept { return borderWidth / 2; }

// The caption area of a pop-up panel: margin from the left, as wide as the
// panel less both margins and the drop-down button, one text line high,
// centred vertically (halves rounded to even).
[[nodiscard]] QRect CaptionAreaBounds(const QSize& panelSize, int textHeight, int margin, int buttonWidth) noexcept;

// The size-grip square of a resizer grip: the bottom-right corner of its
// client rectangle, one scroll bar wide and high.
[[nodiscard]] QRect GripSquare(const QRect& clientRect, int scrollBarWidth, int scrollBarHeight) noexcept;
// Whether the point (client coordinates) lies in the square, all four edges
// included.
[[nodiscard]] bool IsInGripSquare(const QRect& square, const QPoint& point) noexcept;

}  // namespace qel
