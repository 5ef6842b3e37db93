/*
 * Paints two flat container frames whose border, background and caption are drawn here and not by
 * QFrame. Setters store a value and ask for a repaint; those that affect the layout or the outline
 * also recompute the contents margins or the mask. In the roundable panel the focus events go
 * through SetFocused, and the border colour is worked out from the focus and enabled state at each
 * paint. The gradient panel adjusts its text colour and font once, on its first show, and later
 * paints read the result from its palette and font.
 */
#include "ui/kit/Panel.h"

#include <algorithm>

#include <QtGui/QPainter>
#include <QtGui/QPalette>

#include "options/common/ColorHelper.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"

namespace qel {
namespace {

// The corner size of the painted rounded border (at 96 PPI: one pixel more
// than the masked shape's, so the line stays inside the shape).
qreal PanelBorderCornerSize(const QWidget& panel) { return ScaleValue(panel, 4) + ScaleValue(panel, 1); }

// Centres the text in the contents rectangle, so the margins keep it off the border. Colour and
// font come from the widget itself, which is how the changes made by AdjustFont reach the caption.
void PanelDrawCaption(QPainter& painter, const QWidget& panel, const QString& caption) {
  if (caption.isEmpty()) return;
  painter.setPen(panel.palette().color(QPalette::WindowText));
  painter.setFont(panel.font());
  painter.drawText(panel.contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, caption);
}

}  // namespace

// --- TQelRoundablePanel ---

TQelRoundablePanel::TQelRoundablePanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  UpdateMargins();
  // During construction this virtual call runs this class's version; an override in a derived
  // class takes part from the next resize or style change on.
  UpdateRegion();
}

void TQelRoundablePanel::SetBorderColor(TColor value) {
  fBorderColor = value;
  update();
}

void TQelRoundablePanel::SetStyle(TPanelStyle value) {
  fStyle = value;
  UpdateRegion();
  update();
}

void TQelRoundablePanel::SetDrawFocusedState(bool value) {
  fDrawFocusedState = value;
  update();
}

void TQelRoundablePanel::SetColor(TColor value) {
  fColor = value;
  update();
}

void TQelRoundablePanel::SetBorderWidth(int value) {
  // A negative width counts as 0. It has to be stored before UpdateMargins, which reads the field.
  fBorderWidth = std::max(0, value);
  UpdateMargins();
  update();
}

void TQelRoundablePanel::SetBorderStyle(TPanelBorderStyle value) {
  fBorderStyle = value;
  update();
}

void TQelRoundablePanel::SetCaption(const QString& value) {
  fCaption = value;
  update();
}

void TQelRoundablePanel::SetFocused(bool value) {
  if (value == fFocused) return;
  fFocused = value;
  update();
}

void TQelRoundablePanel::UpdateRegion() {
  // The mask is cut for the present size, so it has to be made again after a resize.
  if (fStyle == TPanelStyle::Rounded) SetRoundedCorners(*this, 4);
}

TColor TQelRoundablePanel::GetEffectiveBorderColor() const { return isEnabled() ? fBorderColor : clInactiveBorder; }

TColor TQelRoundablePanel::PaintedBorderColor() const {
  // The focus highlight is tested first and therefore wins over the inactive colour of a disabled
  // panel.
  return fDrawFocusedState && Focused() ? clHighlight : GetEffectiveBorderColor();
}

void TQelRoundablePanel::UpdateMargins() {
  // The children keep clear of the border line and the border width.
  const int margin = fBorderWidth + ScaleValue(*this, 1);
  // At 96 PPI a border width of 0 still leaves 1 pixel on each side for the line, and a width of 2
  // leaves 3.
  setContentsMargins(margin, margin, margin, margin);
}

void TQelRoundablePanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(fColor));
  PanelDrawCaption(painter, *this, fCaption);
  // Background and caption are already painted here, so a panel without a border still shows both.
  if (fBorderStyle != TPanelBorderStyle::bsSingle) return;
  QPen pen(ToQColor(PaintedBorderColor()));
  // A border width of 0 still gives a line of one pixel; bsNone is what removes the line.
  pen.setWidth(std::max(1, fBorderWidth));
  // The default bevel join would cut off the corners of a wide square border.
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The line's centre half a pen inside the outer edge keeps it whole.
  const qreal inset = pen.width() / 2.0;
  // For a 160 x 60 panel and a pen of 1 the outline runs from 0.5 to 159.5 across, so the stroke
  // fills pixel columns 0 and 159 exactly.
  const QRectF outline = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  if (fStyle == TPanelStyle::Rounded) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The corner size is a diameter while drawRoundedRect takes radii: 4 + 1 = 5 at 96 PPI gives
    // 2.5.
    const qreal radius = PanelBorderCornerSize(*this) / 2.0;
    painter.drawRoundedRect(outline, radius, radius);
  } else {
    painter.drawRect(outline);
  }
}

void TQelRoundablePanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (fStyle == TPanelStyle::Rounded) {
    UpdateRegion();
  } else if (!mask().isEmpty()) {
    // A Normal panel keeps its rounded shape while its size stays; a shape
    // of the old size would cut off the grown panel.
    clearMask();
  }
}

void TQelRoundablePanel::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  SetFocused(true);
}

void TQelRoundablePanel::focusOutEvent(QFocusEvent* event) {
  QFrame::focusOutEvent(event);
  SetFocused(false);
}

void TQelRoundablePanel::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) update();
}

// --- TQelPanel ---

TQelPanel::TQelPanel(QWidget* parent) : QFrame(parent) { setFrameShape(QFrame::NoFrame); }

void TQelPanel::SetGradientColor1(TColor value) {
  fGradientColor1 = value;
  update();
}

void TQelPanel::SetGradientColor2(TColor value) {
  fGradientColor2 = value;
  update();
}

void TQelPanel::SetGradientColor3(TColor value) {
  fGradientColor3 = value;
  update();
}

void TQelPanel::SetDirection(TGradientDirection value) {
  fDirection = value;
  update();
}

void TQelPanel::SetGradientActive(bool value) {
  fGradientActive = value;
  update();
}

TColor TQelPanel::Color() const {
  // Without a colour of its own the panel reads the palette again at each call, so it follows a
  // changed parent; a panel without a parent uses its own palette.
  return fColor.value_or(ToTColor(parentWidget() != nullptr ? parentWidget()->palette().color(QPalette::Window)
                                                            : palette().color(QPalette::Window)));
}

void TQelPanel::SetColor(std::optional<TColor> value) {
  fColor = value;
  update();
}

void TQelPanel::SetBorderWidth(int value) {
  fBorderWidth = std::max(0, value);
  update();
}

void TQelPanel::SetCaption(const QString& value) {
  fCaption = value;
  update();
}

// Works from the background and the header flag as they are at the first show; values set later
// don't lead to another adjustment.
void TQelPanel::AdjustFont() {
  // Once only: a header font that grew at every showing would keep growing.
  if (fFontAdjusted) return;
  fFontAdjusted = true;
  const TColor fontColor = ToTColor(palette().color(QPalette::WindowText));
  // A system colour holds an index and not channels, so it is resolved before its darkness is
  // judged. Light text on a dark background is left as it is.
  if (TColorHelper::IsDark(SystemColorFromPalette(Color(), palette())) && TColorHelper::IsDark(fontColor)) {
    QPalette lighter = palette();
    lighter.setColor(QPalette::WindowText, Qt::white);
    setPalette(lighter);
  }
  if (fTextAsHeader) {
    QFont header = font();
    header.setBold(true);
    // The size becomes a whole number of points: 9 * 1.2 = 10.8 gives 11, and 10 gives 12.
    header.setPointSizeF(RoundHalfEven(header.pointSizeF() * 1.2));
    setFont(header);
  }
}

void TQelPanel::showEvent(QShowEvent* event) {
  AdjustFont();
  QFrame::showEvent(event);
}

void TQelPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Read once, so that the background and the border derived from it agree within one paint.
  const TColor color = Color();
  if (fGradientActive) {
    FillGradient(painter, fDirection, rect(), fGradientColor1, fGradientColor2, fGradientColor3);
  } else {
    painter.fillRect(rect(), ToQColor(color));
  }
  PanelDrawCaption(painter, *this, fCaption);
  if (fBorderWidth <= 0) return;
  // The frame is derived from the plain background colour even while the gradient covers it.
  QPen pen(ToQColor(TColorHelper::GetReducedColor(SystemColorFromPalette(color, palette()), 0.5)));
  pen.setWidth(fBorderWidth);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const qreal inset = fBorderWidth / 2.0;
  painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

}  // namespace qel
