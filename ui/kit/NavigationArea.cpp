/*
 * Stacks navigation entries in a scrolling column and lets the user drag its right edge to change
 * the width. The layout computes the column's height from the entries' size hints and margins,
 * then places them with the same sums, so both passes have to agree. The area hosts that layout in
 * a content panel inside the scroll box and filters the mouse events of viewport and panel,
 * because those two receive them instead of the area. One drag offset, negative while idle,
 * carries the state from press through move to release. The edge strip is painted on the viewport,
 * behind the transparent panel.
 */
#include "ui/kit/NavigationArea.h"

#include <algorithm>

#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include "options/common/ColorHelper.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ControlMargins.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Resources.h"

namespace qel {

namespace {

// In pixels at 96 DPI; ScaleValue converts it wherever it is used. Painting and hit testing share
// it, so the strip seen is the strip that can be caught.
constexpr int kNavigationEdgeWidth = 8;
constexpr int kNavigationEdgeLighter = 38;
constexpr std::uint8_t kNavigationEdgeDarker = 32;

}  // namespace

// --- the column ---

TNavigationColumnLayout::TNavigationColumnLayout(QWidget* parent) : QLayout(parent) {
  // Without explicit values a QLayout takes margins and spacing from the style.
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

// The layout owns its items but not the widgets in them; those belong to their parent widget.
TNavigationColumnLayout::~TNavigationColumnLayout() {
  for (QLayoutItem* const item : fItems) delete item;
}

// Takes ownership of the item; the destructor deletes it unless takeAt has handed it out before.
void TNavigationColumnLayout::addItem(QLayoutItem* item) { fItems.push_back(item); }

QLayoutItem* TNavigationColumnLayout::itemAt(const int index) const {
  return index >= 0 && index < count() ? fItems[static_cast<std::size_t>(index)] : nullptr;
}

// Passes ownership to the caller. Null for an index out of range is what ends the usual Qt loop
// that empties a layout.
QLayoutItem* TNavigationColumnLayout::takeAt(const int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* const item = fItems[static_cast<std::size_t>(index)];
  fItems.erase(fItems.begin() + index);
  return item;
}

// The target counts in the list after the removal: moving 0 to 2 in a, b, c gives b, c, a. At that
// point the list is one shorter, so inserting at the last place is still within range.
void TNavigationColumnLayout::MoveItem(const int from, const int to) {
  if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
  QLayoutItem* const item = fItems[static_cast<std::size_t>(from)];
  fItems.erase(fItems.begin() + from);
  fItems.insert(fItems.begin() + to, item);
  invalidate();
}

namespace {

// Items without a widget, such as spacers, have no control margins and count as zero.
QMargins ColumnItemMargins(const QLayoutItem& item) {
  const QWidget* const widget = item.widget();
  return widget != nullptr ? ControlMargins(*widget) : QMargins();
}

}  // namespace

// The width is only the outer margins, so entries never force the column wider. Two entries 30
// high without margins and a spacing of 2 need 62.
QSize TNavigationColumnLayout::minimumSize() const {
  int height = 0;
  int placed = 0;
  for (const QLayoutItem* const item : fItems) {
    // A hidden widget's item is empty. Skipping it before the counter goes up avoids a leftover
    // gap.
    if (item->isEmpty()) continue;
    const QMargins margins = ColumnItemMargins(*item);
    height += (placed++ > 0 ? spacing() : 0) + margins.top() + item->sizeHint().height() + margins.bottom();
  }
  const QMargins outer = contentsMargins();
  return {outer.left() + outer.right(), height + outer.top() + outer.bottom()};
}

// Must add up heights, margins and spacing as minimumSize does, or the last entries would not fit
// the scrolled height. The base call comes first because contentsRect works from the rectangle it
// stores.
void TNavigationColumnLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect room = contentsRect();
  int y = room.top();
  int placed = 0;
  for (QLayoutItem* const item : fItems) {
    if (item->isEmpty()) continue;
    const QMargins margins = ColumnItemMargins(*item);
    if (placed++ > 0) y += spacing();
    y += margins.top();
    const int height = item->sizeHint().height();
    item->setGeometry(QRect(room.left() + margins.left(), y,
                            std::max(0, room.width() - margins.left() - margins.right()), height));
    y += height + margins.bottom();
  }
}

// --- the area ---

TNavigationArea::TNavigationArea(QWidget* parent) : TCompositedScrollBox(parent) {
  // The vertical scroll bar at the left, the entries left to right.
  setLayoutDirection(Qt::RightToLeft);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fContentPanel = new QWidget;
  fContentPanel->setObjectName(QStringLiteral("NavigationContentPanel"));
  // Set explicitly, since the panel would otherwise inherit the area's right-to-left direction and
  // mirror the entries.
  fContentPanel->setLayoutDirection(Qt::LeftToRight);
  fColumn = new TNavigationColumnLayout(fContentPanel);
  fColumn->setSpacing(2);
  // Hands the panel to the scroll box and turns its autoFillBackground on, so the reset below has
  // to come afterwards.
  setWidget(fContentPanel);
  // What the area paints behind the column (the edge strip) stays visible.
  fContentPanel->setAutoFillBackground(false);
  // Tracking delivers moves without a pressed button, which the resize cursor needs.
  for (QWidget* const widget : {static_cast<QWidget*>(viewport()), fContentPanel}) {
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
  }
}

void TNavigationArea::SetGradientColor(const TColor value) {
  fGradientColor = value;
  viewport()->update();
}

void TNavigationArea::SetRightBorderColor(const TColor value) {
  fRightBorderColor = value;
  viewport()->update();
}

int TNavigationArea::Spacing() const { return fColumn->spacing(); }

void TNavigationArea::SetSpacing(const int value) { fColumn->setSpacing(value); }

void TNavigationArea::AddControl(QWidget* control) {
  if (control == nullptr) return;
  fColumn->addWidget(control);
  control->show();
}

int TNavigationArea::GetControlIndex(QWidget* control) const { return fColumn->indexOf(control); }

void TNavigationArea::SetControlIndex(QWidget* control, const int index) {
  const int from = fColumn->indexOf(control);
  if (from < 0) return;
  // The early return above means the column holds at least one item here, so the upper bound of
  // the clamp is not below the lower one.
  fColumn->MoveItem(from, std::clamp(index, 0, fColumn->count() - 1));
}

bool TNavigationArea::IsOverResizeEdge(const QWidget& widget, const QPoint& pos) const {
  const QPoint inArea = &widget == this ? pos : widget.mapTo(this, pos);
  // The rightmost pixels, as many as the strip is wide.
  return inArea.x() >= width() - ScaleValue(*this, kNavigationEdgeWidth);
}

bool TNavigationArea::eventFilter(QObject* watched, QEvent* event) {
  auto* const widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return TCompositedScrollBox::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* const mouse = static_cast<QMouseEvent*>(event);
      const QPoint pos = mouse->position().toPoint();
      if (mouse->button() == Qt::LeftButton && IsOverResizeEdge(*widget, pos)) {
        // Keeps the grabbed pixel under the pointer: with a width of 200 and a press at 195 the
        // offset is 5, and moving to 245 gives 250.
        fDragOffset = width() - widget->mapTo(this, pos).x();
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      const auto* const mouse = static_cast<QMouseEvent*>(event);
      const QPoint pos = mouse->position().toPoint();
      // Checked before the edge test, because a fast drag can leave the edge while the width still
      // has to follow.
      if (fDragOffset >= 0) {
        // The user's width; never so narrow that the edge cannot be caught.
        const int edge = ScaleValue(*this, kNavigationEdgeWidth);
        // Fixes minimum and maximum together, so a surrounding layout keeps the dragged width.
        setFixedWidth(std::max(edge, widget->mapTo(this, pos).x() + fDragOffset));
        return true;
      }
      if (IsOverResizeEdge(*widget, pos)) {
        widget->setCursor(Qt::SizeHorCursor);
      } else {
        widget->unsetCursor();
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (fDragOffset >= 0) {
        fDragOffset = -1;
        return true;
      }
      break;
    default: break;
  }
  return TCompositedScrollBox::eventFilter(watched, event);
}

void TNavigationArea::paintEvent(QPaintEvent* event) {
  TCompositedScrollBox::paintEvent(event);
  // In a scroll area the paint event belongs to the viewport, so the painter must open there and
  // not on the area.
  QPainter painter(viewport());
  DrawRightBorder(painter);
}

void TNavigationArea::DrawRightBorder(QPainter& painter) const {
  // The viewport ends where the area ends, or at the scroll bar.
  const int right = viewport()->width();
  // QRect corners are inclusive: a viewport 200 wide at 96 DPI gives the columns 192 to 199.
  const QRect strip(QPoint(right - ScaleValue(*this, kNavigationEdgeWidth), 0), QPoint(right - 1, viewport()->height() - 1));
  TColor start = fGradientColor;
  TColor end = TColorHelper::IncreaseRgbValues(fRightBorderColor, kNavigationEdgeLighter, kNavigationEdgeLighter,
                                               kNavigationEdgeLighter);
  // The dark style replaces both colours, yet the test below still asks fGradientColor, so clNone
  // turns the strip off in either style.
  if (TQelResources::IsDarkStyle()) {
    start = clBtnFace;
    end = TColorHelper::DecreaseRgbValues(fRightBorderColor, kNavigationEdgeDarker, kNavigationEdgeDarker,
                                          kNavigationEdgeDarker);
  }
  if (fGradientColor != clNone) {
    QLinearGradient gradient(strip.left(), 0, strip.right() + 1, 0);
    gradient.setColorAt(0, ToQColor(start));
    gradient.setColorAt(1, ToQColor(end));
    painter.fillRect(strip, gradient);
  }
  if (fRightBorderColor != clNone) {
    painter.setPen(ToQColor(fRightBorderColor));
    painter.drawLine(strip.right(), 0, strip.right(), strip.bottom() + 1);
  }
}

}  // namespace qel
