/*
 * Small helpers that work on the widgets handed to them and keep no state of their own. One group
 * moves the focus: it lists the widgets inside a parent in tab order, filters them by whether they
 * can take the focus now, and focuses the first that fits. The others walk up or down the widget
 * tree to find, resize or freeze widgets, or adjust the look of a single one. They touch widgets
 * directly and so belong on the GUI thread.
 */
#include "ui/kit/ControlHelpers.h"

#include <algorithm>
#include <string>

#include <QtCore/QSignalBlocker>
#include <QtGui/QCursor>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QWidget>

#include "core/Exceptions.h"
#include "shell/ControlHelpers.h"
#include "ui/kit/Drawing.h"

namespace qel {
namespace {

// Direct children only, but hidden ones and windows owned by the parent are among them; callers
// filter these out where it matters.
std::vector<QWidget*> HelperChildWidgets(const QWidget& parent) {
  const QList<QWidget*> children = parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  return {children.begin(), children.end()};
}

// Whether the widget could hold the focus now; with tabOnly it must also
// take it by Tab.
bool HelperCanFocus(const QWidget& widget, bool tabOnly) {
  // A widget with ClickFocus passes without tabOnly and fails with it; one with StrongFocus passes
  // both. Visibility and the enabled state take the ancestors into account, so a widget on a page
  // that is not shown fails.
  const Qt::FocusPolicy policy = widget.focusPolicy();
  const bool accepts = tabOnly ? (policy & Qt::TabFocus) != 0 : policy != Qt::NoFocus;
  return accepts && widget.isVisible() && widget.isEnabled();
}

// The widgets inside the parent in tab order (the window's focus chain).
std::vector<QWidget*> HelperTabOrder(QWidget& parent) {
  // The focus chain is a ring through the whole window. The walk ends when it is back at the
  // parent and keeps descendants at any depth, skipping what lies outside.
  std::vector<QWidget*> order;
  for (QWidget* widget = parent.nextInFocusChain(); widget != nullptr && widget != &parent;
       widget = widget->nextInFocusChain()) {
    if (parent.isAncestorOf(widget)) order.push_back(widget);
  }
  return order;
}

// A page of a tab or stack widget.
bool HelperIsPage(const QWidget& widget) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so one check covers both kinds. Without
  // a parent the cast gives null and the answer is false.
  return qobject_cast<const QStackedWidget*>(widget.parentWidget()) != nullptr;
}

}  // namespace

int ScaleValue(const QWidget& control, int value) { return static_cast<int>(ScaleToControlPPI(control, value)); }

// Calls do not nest: a single enabling call turns the whole tree on again, however many disabling
// calls came before, and also widgets that were switched off separately.
void SetAlignEnabledRecursive(QWidget& form, bool enable) {
  form.setUpdatesEnabled(enable);
  if (QLayout* const layout = form.layout(); layout != nullptr) layout->setEnabled(enable);
  for (QWidget* const child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    SetAlignEnabledRecursive(*child, enable);
  // Runs after the children have been enabled, so inner layouts are settled before the outer one
  // is computed.
  if (enable) {
    if (QLayout* const layout = form.layout(); layout != nullptr) layout->activate();
  }
}

// The mask has a fixed size in pixels, so this must be called again after the control is resized.
// The scaled radius is halved: at a scale of 1, 20 gives corners with a radius of 10.
void SetRoundedCorners(QWidget& control, int radius) {
  const qreal scaled = ScaleValue(control, radius);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(0, 0, control.width() + 1, control.height() + 1), scaled / 2.0, scaled / 2.0);
  control.setMask(QRegion(shape.toFillPolygon().toPolygon()));
  control.update();
}

void CenterVertically(QWidget& control) {
  QWidget* const parent = control.parentWidget();
  if (parent == nullptr) return;
  if (QLayout* const layout = parent->layout(); layout != nullptr && layout->indexOf(&control) >= 0) {
    // The layout leaves equal space above and below, and none when the
    // control is taller than the room it has.
    layout->setAlignment(&control, (layout->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    layout->activate();
    return;
  }
  // Halves go to the even number: a control 50 high in a parent 101 high gives 25.5 and lands at
  // 26, in one 99 high 24.5 and lands at 24. A control taller than its parent gets a negative
  // position.
  control.move(control.x(), RoundHalfEven(parent->height() / 2.0 - control.height() / 2.0));
}

void DrawStyledText(QPainter& painter, const QWidget& control, const QString& text, const QRect& rect,
                    TAlignment alignment, const QFont* font, const QColor& color) {
  // A widget can be drawn on only while it paints itself, with the painter
  // its paintEvent opened on it.
  if (!painter.isActive() || painter.device() != &control)
    throw EInvalidOperation(std::string("This control class does not have a canvas: ") +
                            control.metaObject()->className());
  painter.save();
  if (font != nullptr) {
    painter.setFont(*font);
  } else {
    // Without a font of the caller's the control's own is used, stripped of bold, italic,
    // underline and strike-out.
    QFont plain = control.font();
    plain.setBold(false);
    plain.setItalic(false);
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    painter.setFont(plain);
  }
  // The color counts only together with a font; passed without one it is ignored in favour of the
  // palette's text color.
  painter.setPen(font != nullptr && color.isValid() ? color : control.palette().color(QPalette::WindowText));
  DrawTextInRect(painter, rect.x(), rect.y(), text, rect.width(), alignment);
  painter.restore();
}

// Affects the nearest scroll area alone. If that area resizes its content itself, nothing happens,
// as a size set here would be overruled. Sizes stop at zero: a height of 300 with a delta of -400
// becomes 0.
void ExtendParentScrollRange(const QWidget& control, int deltaX, int deltaY) {
  for (QWidget* ancestor = control.parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
    auto* const area = qobject_cast<QScrollArea*>(ancestor);
    if (area == nullptr) continue;
    QWidget* const content = area->widget();
    if (area->widgetResizable() || content == nullptr) return;
    content->resize(std::max(0, content->width() + deltaX), std::max(0, content->height() + deltaY));
    return;
  }
}

// The right and bottom ends are exclusive: a control 100 wide at x = 10 covers 10 to 109.
// Visibility and overlapping widgets play no part.
bool ContainsScreenPoint(const QWidget& control, const QPoint& point) {
  return QRect(control.mapToGlobal(QPoint(0, 0)), control.size()).contains(point);
}

bool IsMouseOver(const QWidget& control) { return ContainsScreenPoint(control, QCursor::pos()); }

// A page that has children passes the focus to the first widget inside it that takes Tab. If there
// is none, the focus stays where it was, and the page itself does not receive it.
void TrySetFocus(QWidget* control) {
  if (control == nullptr) return;
  if (HelperIsPage(*control) && !HelperChildWidgets(*control).empty()) {
    for (QWidget* const child : HelperTabOrder(*control)) {
      if (HelperCanFocus(*child, true)) {
        child->setFocus(Qt::TabFocusReason);
        return;
      }
    }
    return;
  }
  if (HelperCanFocus(*control, false)) control->setFocus(Qt::OtherFocusReason);
}

// Looks at all direct children before it descends, so a near match wins over a deeper one. After
// that it goes branch by branch: a match deep in the first child is found before a shallower one
// in the second. The parent itself is not compared.
QWidget* FindChildControlRecursive(const QWidget* parent, const QString& name) {
  if (parent == nullptr) return nullptr;
  const std::vector<QWidget*> children = HelperChildWidgets(*parent);
  for (QWidget* const child : children) {
    if (child->objectName() == name) return child;
  }
  for (QWidget* const child : children) {
    if (QWidget* const found = FindChildControlRecursive(child, name); found != nullptr) return found;
  }
  return nullptr;
}

// Focuses and returns the next suitable widget, wrapping around at the end. With A, B, C and B
// current, forward tries C, then A, and stops on reaching B; backward reverses the list first and
// tries A, then C. On nullptr the focus has not been moved.
QWidget* SelectNextControl(QWidget& parent, QWidget* current, bool goForward, bool checkTabStop) {
  std::vector<QWidget*> order = HelperTabOrder(parent);
  if (!goForward) std::reverse(order.begin(), order.end());
  if (order.empty()) return nullptr;
  const auto position = std::find(order.begin(), order.end(), current);
  // Without a current widget inside the parent the search starts at the first.
  const std::size_t start = position == order.end() ? order.size() - 1
                                                    : static_cast<std::size_t>(position - order.begin());
  // Steps start at 1 to skip the start position. With three widgets and no current one, start is
  // 2, so the first candidate is (2 + 1) % 3 = 0.
  for (std::size_t step = 1; step <= order.size(); ++step) {
    QWidget* const candidate = order[(start + step) % order.size()];
    if (candidate == current) break;
    if (HelperCanFocus(*candidate, checkTabStop)) {
      candidate->setFocus(goForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return candidate;
    }
  }
  return nullptr;
}

QWidget* GetChildWithMaxVerticalMargins(const QWidget& parent) {
  QWidget* best = nullptr;
  int bestMargins = 0;
  for (QWidget* const child : HelperChildWidgets(parent)) {
    // isHidden is true for a child hidden in its own right, so children of a parent that is not
    // shown yet still count.
    if (child->isHidden() || child->isWindow()) continue;
    const QMargins margins = child->contentsMargins();
    const int sum = margins.top() + margins.bottom();
    // A strict comparison: among equal sums the first child stays.
    if (best == nullptr || sum > bestMargins) {
      best = child;
      bestMargins = sum;
    }
  }
  return best;
}

int GetMaxVerticalMargins(const QWidget& parent) {
  const QWidget* const child = GetChildWithMaxVerticalMargins(parent);
  // No child to measure gives 1, whereas children without vertical margins give 0.
  if (child == nullptr) return 1;
  const QMargins margins = child->contentsMargins();
  return margins.top() + margins.bottom();
}

// Adds the delta to each ancestor up to and including the window; the panel keeps its size. A
// negative delta shrinks them.
void IncreaseParentHeights(const QWidget& panel, int delta) {
  for (QWidget* ancestor = panel.parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
    ancestor->resize(ancestor->width(), ancestor->height() + delta);
    // A window can itself have a parent, such as the main window behind a dialog, which must not
    // grow along.
    if (ancestor->isWindow()) break;
  }
}

void SetCheckedWithoutClick(QAbstractButton& button, bool checked) {
  // setChecked would emit toggled to the connected slots. The blocker holds back the button's
  // signals until the end of the function and then restores the previous state.
  const QSignalBlocker blocker(button);
  button.setChecked(checked);
}

}  // namespace qel
