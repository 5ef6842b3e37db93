#include "ui/kit/StyleCanvas.h"

#include <QtGui/QPainter>

#include "ui/kit/PaletteColors.h"

namespace qel {

TFontStyles TStyleCanvas::GetFontStyle() const {
  TFontStyles style;
  if (fFont.bold()) style.Include(TFontStyle::fsBold);
  if (fFont.italic()) style.Include(TFontStyle::fsItalic);
  if (fFont.underline()) style.Include(TFontStyle::fsUnderline);
  if (fFont.strikeOut()) style.Include(TFontStyle::fsStrikeOut);
  return style;
}

void TStyleCanvas::SetFontStyle(TFontStyles style) {
  fFont.setBold(style.Contains(TFontStyle::fsBold));
  fFont.setItalic(style.Contains(TFontStyle::fsItalic));
  fFont.setUnderline(style.Contains(TFontStyle::fsUnderline));
  fFont.setStrikeOut(style.Contains(TFontStyle::fsStrikeOut));
}

void TStyleCanvas::SetFont(const QFont& font) {
  fFont = font;
  fFont.setKerning(false);
}

void TStyleCanvas::DrawText(const QRectF& rect, const QString& text) const {
  if (fPainter == nullptr) return;
  const QColor background = ToQColor(fBrushColor);
  if (background.alpha() > 0) fPainter->fillRect(rect, background);
  fPainter->setFont(fFont);
  fPainter->setPen(ToQColor(fFontColor));
  fPainter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void TStyleCanvas::FillTranslucent(const QRectF& rect, TColor color, int alpha) const {
  if (fPainter == nullptr) return;
  QColor blend = ToQColor(color);
  if (blend.alpha() == 0) return;
  blend.setAlpha(alpha);
  fPainter->fillRect(rect, blend);
}

TStyleCanvasPainting::TStyleCanvasPainting(TStyleCanvas& canvas, QPainter& painter) : fCanvas(canvas) {
  fCanvas.fPainter = &painter;
}

TStyleCanvasPainting::~TStyleCanvasPainting() { fCanvas.fPainter = nullptr; }

}  // namespace qel
