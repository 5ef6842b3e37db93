/*
 * Paints a filled, outlined rounded rectangle behind the widgets held in its box layout. The
 * colour and border setters store their value and ask for a repaint, and paintEvent works out the
 * colours anew. SetRoundedCorners shapes the widget separately, at construction and after a
 * resize, from the same radius constant as the outline.
 */
#include "ui/kit/RoundStackPanel.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"

namespace qel {

namespace {

constexpr int kStackPanelRadius = 4;

}  // namespace

TRoundStackPanel::TRoundStackPanel(QWidget* parent, const Qt::Orientation orientation) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  fLayout = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
  // The children keep clear of the border line.
  const int margin = ScaleValue(*this, 1);
  fLayout->setContentsMargins(margin, margin, margin, margin);
  fLayout->setSpacing(0);
  SetRoundedCorners(*this, kStackPanelRadius);
}

Qt::Orientation TRoundStackPanel::Orientation() const {
  return fLayout->direction() == QBoxLayout::TopToBottom ? Qt::Vertical : Qt::Horizontal;
}

void TRoundStackPanel::SetOrientation(const Qt::Orientation value) {
  fLayout->setDirection(value == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void TRoundStackPanel::SetBorderColor(const TColor value) {
  fBorderColor = value;
  update();
}

void TRoundStackPanel::SetBorderStyle(const TPanelBorderStyle value) {
  fBorderStyle = value;
  update();
}

void TRoundStackPanel::SetColor(const TColor value) {
  fColor = value;
  update();
}

TColor TRoundStackPanel::GetEffectiveBorderColor() const { return isEnabled() ? fBorderColor : clInactiveBorder; }

TColor TRoundStackPanel::PaintedBorderColor() const {
  // Without a border the outline is still drawn, in the fill colour, so the shape keeps its size.
  return fBorderStyle != TPanelBorderStyle::bsNone ? GetEffectiveBorderColor() : fColor;
}

void TRoundStackPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ToQColor(PaintedBorderColor()), 1));
  painter.setBrush(ToQColor(fColor));
  // With both values unscaled this is (4 + 1) / 2.0 = 2.5.
  const qreal radius = (ScaleValue(*this, kStackPanelRadius) + ScaleValue(*this, 1)) / 2.0;
  // A one-pixel pen is centred on its path, so the half-pixel inset keeps the line inside: at
  // width 100 the path runs from 0.5 to 99.5.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void TRoundStackPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  SetRoundedCorners(*this, kStackPanelRadius);
}

void TRoundStackPanel::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // The border colour depends on the enabled state.
  if (event->type() == QEvent::EnabledChange) update();
}

}  // namespace qel
