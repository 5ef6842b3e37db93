/*
 * Keeps a small state machine for a mouse-driven button and paints the state it is in. Mouse and
 * enter or leave events go through Apply, which asks NextThemeButtonState for the new state and
 * repaints on a change; OnClick follows on the press for a toggle and on the release otherwise.
 * Painting picks the details stored for the state and hands them to the style, or draws a chevron
 * when style elements are off. The two setters that could lead to an element without a drawing
 * refuse before they store anything.
 */
#include "ui/kit/ThemeButton.h"

#include <array>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyleOptionToolButton>

#include "core/Exceptions.h"
#include "ui/kit/ControlStyle.h"

namespace qel {

TThemeButtonState NextThemeButtonState(const TThemeButtonState state, const TThemeButtonEvent event,
                                       const bool isToggleButton) {
  using enum TThemeButtonState;
  // A pressed toggle is latched: release and leave keep its state. Its full round is press to
  // bsPressed, release and leave unchanged, second press to bsHot, leave to bsNormal.
  const bool pressedToggle = isToggleButton && state == bsPressed;
  switch (event) {
    case TThemeButtonEvent::tbeMouseDown:
      return state == bsNormal || state == bsHot ? bsPressed : bsHot;
    case TThemeButtonEvent::tbeMouseUp:
      return pressedToggle ? bsPressed : bsHot;
    case TThemeButtonEvent::tbeMouseEnter:
      // A pressed state survives entering, so a latched toggle doesn't turn merely hot when the
      // mouse comes back.
      return state == bsHot || state == bsPressed ? state : bsHot;
    case TThemeButtonEvent::tbeMouseLeave:
      return state == bsNormal || pressedToggle ? state : bsNormal;
  }
  return state;
}

bool HasFallbackDrawing(const TThemedElement element) {
  return element == TThemedElement::teComboBoxDropDown || element == TThemedElement::teToolBarDropDown;
}

TThemeButton::TThemeButton(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  // A click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
}

void TThemeButton::SetState(const TThemeButtonState value) {
  if (value == fState) return;
  fState = value;
  update();
}

void TThemeButton::SetThemedElementDetails(const TThemedElementDetails& normal, const TThemedElementDetails& hot,
                                           const TThemedElementDetails& pressed) {
  // Checked before the assignments, so a throw leaves the earlier details in place. The normal
  // element stands for all three here, as the fallback arrow looks the same in each state.
  if (!fStyleElements && !HasFallbackDrawing(normal.Element))
    throw sys::ENotImplemented(
        "Theme engine not available and no fallback implemented. The target button cannot be drawn.");
  fNormal = normal;
  fHot = hot;
  fPressed = pressed;
  update();
}

void TThemeButton::SetStyleElements(const bool value) {
  // The same rule from the other side: style elements may be switched off only while the current
  // normal element has a fallback.
  if (!value && !HasFallbackDrawing(fNormal.Element))
    throw sys::ENotImplemented(
        "Theme engine not available and no fallback implemented. The target button cannot be drawn.");
  fStyleElements = value;
  update();
}

void TThemeButton::Apply(const TThemeButtonEvent event) { SetState(NextThemeButtonState(fState, event, fIsToggleButton)); }

void TThemeButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  Apply(TThemeButtonEvent::tbeMouseDown);
  // The state has changed already, so the handler can read it from State(): bsPressed after the
  // first press, bsHot after the one that releases the toggle.
  if (fIsToggleButton && OnClick) OnClick();
}

void TThemeButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  Apply(TThemeButtonEvent::tbeMouseUp);
  // Qt sends the release to the widget that got the press even when the mouse has moved away, so
  // the position decides whether it counts as a click.
  if (!fIsToggleButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

void TThemeButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  Apply(TThemeButtonEvent::tbeMouseEnter);
}

void TThemeButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  Apply(TThemeButtonEvent::tbeMouseLeave);
}

void TThemeButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The chevron, and possibly the style's element, leaves parts uncovered; these show the window
  // colour.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (!fStyleElements) return DrawFallbackArrow(painter);
  const TThemedElementDetails& details =
      fState == TThemeButtonState::bsHot ? fHot : fState == TThemeButtonState::bsPressed ? fPressed : fNormal;
  DrawElement(painter, details);
}

// The look follows details.State, not fState, so a caller may give the hot or pressed slot details
// with another state.
void TThemeButton::DrawElement(QPainter& painter, const TThemedElementDetails& details) {
  QStyle& style = GetControlStyleServices(*this);
  QStyle::State state = QStyle::State_None;
  if (isEnabled()) state |= QStyle::State_Enabled;
  if (details.State == TThemeButtonState::bsHot) state |= QStyle::State_MouseOver;
  if (details.State == TThemeButtonState::bsPressed) state |= QStyle::State_Sunken | QStyle::State_On;
  switch (details.Element) {
    case TThemedElement::teComboBoxDropDown: {
      QStyleOptionComboBox option;
      option.initFrom(this);
      // initFrom has set the state from the widget, including whether the mouse is over it.
      // Replacing it makes the stored details decide alone.
      option.state = state;
      option.subControls = QStyle::SC_ComboBoxArrow | QStyle::SC_ComboBoxFrame;
      // Only the arrow is marked active; the frame is drawn but not highlighted.
      option.activeSubControls = details.State == TThemeButtonState::bsNormal ? QStyle::SC_None : QStyle::SC_ComboBoxArrow;
      style.drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
      return;
    }
    case TThemedElement::teToolBarDropDown: {
      QStyleOptionToolButton option;
      option.initFrom(this);
      option.state = state | QStyle::State_AutoRaise;
      // The panel appears only when hot or pressed; in the normal state the arrow stands alone.
      if (details.State != TThemeButtonState::bsNormal) style.drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
      style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
      return;
    }
    case TThemedElement::tePushButton: {
      QStyleOptionButton option;
      option.initFrom(this);
      option.state = state | QStyle::State_Raised;
      // Draws the bevel only, without text or icon.
      style.drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
      return;
    }
  }
}

void TThemeButton::DrawFallbackArrow(QPainter& painter) {
  // A small downward chevron around the centre.
  const int cx = (width() - 1) / 2;
  // Integer halves: a button 17 wide and 21 high has its centre at (8, 10), and the chevron spans
  // x 5 to 13 and y 8 to 14.
  const int cy = (height() - 1) / 2;
  const std::array<QPoint, 7> points{QPoint(cx, cy + 4),     QPoint(cx - 3, cy),     QPoint(cx - 3, cy - 2),
                                     QPoint(cx, cy + 2),     QPoint(cx + 4, cy - 1), QPoint(cx + 5, cy - 1),
                                     QPoint(cx + 1, cy + 4)};
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawPolygon(points.data(), static_cast<int>(points.size()));
}

}  // namespace qel
