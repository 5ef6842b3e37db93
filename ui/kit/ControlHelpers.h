#pragma once
// Small operations that every window uses on its controls: sizes given for
// 96 pixels per inch scaled to a control, layout switched off while a form
// rescales, rounded window shapes, vertical centring, styled text, focus and
// tab order, searches among child widgets, and check boxes set in code.

#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include "columns/ColumnInfo.h"

class QAbstractButton;
class QFont;
class QPainter;

namespace qel {

// A size given for 96 pixels per inch at the control's resolution, rounded
// half to even (at 144 PPI 9 becomes 14 and 4 becomes 6).
[[nodiscard]] int ScaleValue(const QWidget& control, int value);

// Suspends (false) or resumes (true) the layouts of the form and of every
// widget inside it, each parent before its children, and its painting with
// them, so that a rescaling form moves its controls once.
void SetAlignEnabledRecursive(QWidget& form, bool enable);

// Gives the widget rounded corners of the radius (at 96 PPI, scaled) by
// masking its shape; the widget repaints.
void SetRoundedCorners(QWidget& control, int radius);

// Centres the control vertically in its parent. A control that its parent's
// layout places is centred by that layout (equal space above and below,
// never less than none); a freely placed one is moved to
// Round(parent height / 2 - height / 2). Nothing without a parent.
void CenterVertically(QWidget& control);

// Draws one line of text into the rectangle of a control that is painting
// itself: the painter must be open on the control (inside its paintEvent),
// otherwise EInvalidOperation "This control class does not have a canvas: "
// and the class name. With a font the text takes it and the colour (the
// style's text colour when the colour is invalid); without one, the
// control's font without bold, italics or underline and the style's text
// colour. Top-aligned, an ellipsis at the end when it does not fit.
void DrawStyledText(QPainter& painter, const QWidget& control, const QString& text, const QRect& rect,
                    TAlignment alignment, const QFont* font = nullptr, const QColor& color = QColor());

// Grows the scroll range of the nearest scroll area around the control by
// growing its content widget. Nothing when that area resizes its content
// itself (it follows the content's layout) or there is none.
void ExtendParentScrollRange(const QWidget& control, int deltaX, int deltaY);

// Whether the screen point lies on the control: left and top edges
// included, right and bottom excluded.
[[nodiscard]] bool ContainsScreenPoint(const QWidget& control, const QPoint& point);
// Whether the mouse cursor is over the control.
[[nodiscard]] bool IsMouseOver(const QWidget& control);

// Gives the control the focus when it can take it (visible, enabled,
// accepting focus); a tab or stack page gives it to its first child in tab
// order. Nothing for a null control or one that cannot take the focus.
void TrySetFocus(QWidget* control);

// The descendants of the parent that are of class T, depth first in child
// order; a match's own children are not searched.
template <class T>
[[nodiscard]] std::vector<T*> GetControlsOfClass(const QWidget& parent) {
  std::vector<T*> result;
  for (QWidget* const child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (T* const match = dynamic_cast<T*>(child); match != nullptr) {
      result.push_back(match);
    } else {
      const std::vector<T*> inner = GetControlsOfClass<T>(*child);
      result.insert(result.end(), inner.begin(), inner.end());
    }
  }
  return result;
}

// The child widget of that object name: among the direct children first,
// then inside each child in order; null when none (or for a null parent).
[[nodiscard]] QWidget* FindChildControlRecursive(const QWidget* parent, const QString& name);

// Moves the focus from `current` to the next (or previous) widget inside
// `parent` in tab order, wrapping around; with checkTabStop only widgets that
// take the focus by Tab count. Returns the widget given the focus, or null
// when there is none besides `current`.
QWidget* SelectNextControl(QWidget& parent, QWidget* current, bool goForward, bool checkTabStop);

// The visible child with the largest top-plus-bottom contents margins (the
// first of equals); null when no child is visible.
[[nodiscard]] QWidget* GetChildWithMaxVerticalMargins(const QWidget& parent);
// That child's top-plus-bottom margins, or 1 when no child is visible.
[[nodiscard]] int GetMaxVerticalMargins(const QWidget& parent);

// Makes every ancestor of the panel, up to its window, taller by delta; the
// panel keeps its own height.
void IncreaseParentHeights(const QWidget& panel, int delta);

// Checks or unchecks the button without any of its signals (clicked,
// toggled) firing; later clicks signal as before.
void SetCheckedWithoutClick(QAbstractButton& button, bool checked);

}  // namespace qel
