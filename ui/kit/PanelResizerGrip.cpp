/*
 * Draws a size grip and resizes another widget when its corner is dragged. A press first offers
 * the resize to the window system; if that declines, the press records the pointer position and
 * the size, and the moves that follow resize the widget until the button is released.
 */
#include "ui/kit/PanelResizerGrip.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include "ui/kit/ExecuteLater.h"
#include "ui/kit/PanelGeometry.h"

namespace qel {
namespace {

constexpr int kResizerGripSize = 19;
constexpr int kResizerGripInset = 4;

}  // namespace

TResizerGrip::TResizerGrip(QWidget* parent) : QWidget(parent) {
  setFixedSize(kResizerGripSize, kResizerGripSize);
  setCursor(Qt::SizeFDiagCursor);
}

void TResizerGrip::SetResizeComponent(QWidget* value) {
  fResizeComponent = value;
  // Null leaves the grip where it is, and later presses do nothing.
  if (value == nullptr) return;
  if (parentWidget() == nullptr) {
    setParent(value);
    move(value->width() - width() - kResizerGripInset, value->height() - height() - kResizerGripInset);
    // setParent hides a widget, so the grip has to be shown again.
    show();
  }
  // Above the controls the form creates after the grip.
  ExecuteLater(this, [this] { raise(); });
}

QRect TResizerGrip::GripRect() const {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return GripSquare(rect(), extent, extent);
}

bool TResizerGrip::IsInGrip(const QPoint& screenPoint) const {
  return IsInGripSquare(GripRect(), mapFromGlobal(screenPoint));
}

void TResizerGrip::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QStyleOptionSizeGrip option;
  option.initFrom(this);
  // The grip square reaches one pixel past the client area, so it is trimmed for drawing.
  option.rect = GripRect().intersected(rect());
  option.corner = Qt::BottomRightCorner;
  style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
}

void TResizerGrip::mousePressEvent(QMouseEvent* event) {
  // Accepted before the checks, so that a press beside the corner isn't passed on to the parent.
  event->accept();
  if (fResizeComponent == nullptr || event->button() != Qt::LeftButton ||
      !IsInGrip(event->globalPosition().toPoint()))
    return;
  QWindow* const window = fResizeComponent->window()->windowHandle();
  if (window != nullptr && window->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
  fDragging = true;
  fDragStart = event->globalPosition().toPoint();
  fStartSize = fResizeComponent->size();
}

void TResizerGrip::mouseMoveEvent(QMouseEvent* event) {
  if (!fDragging || fResizeComponent == nullptr) return;
  const QPoint delta = event->globalPosition().toPoint() - fDragStart;
  // The size is counted from the start of the drag, so moves don't add up errors. Screen
  // coordinates are needed because the grip itself travels with the corner.
  fResizeComponent->resize(fStartSize + QSize(delta.x(), delta.y()));
  if (parentWidget() == fResizeComponent)
    move(fResizeComponent->width() - width() - kResizerGripInset, fResizeComponent->height() - height() - kResizerGripInset);
}

void TResizerGrip::mouseReleaseEvent(QMouseEvent* /*event*/) { fDragging = false; }

}  // namespace qel
