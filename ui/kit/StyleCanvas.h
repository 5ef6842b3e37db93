#pragma once
// A font, a font colour and a brush colour that text styles are read from and
// applied to, and that paints with them on a QPainter while one is attached.
// The styled edit keeps one as the template of its parts' styles and paints
// each part through it.

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include "query/CustomStyleSettings.h"

class QPainter;

namespace qel {

class TStyleCanvas : public TInterfacedObject, public virtual IStyleCanvas {
 public:
  TStyleCanvas() { SetFont(QFont()); }

  [[nodiscard]] TColor GetFontColor() const override { return fFontColor; }
  [[nodiscard]] TFontStyles GetFontStyle() const override;
  [[nodiscard]] TColor GetBrushColor() const override { return fBrushColor; }
  void SetFontColor(TColor color) override { fFontColor = color; }
  void SetFontStyle(TFontStyles style) override;
  void SetBrushColor(TColor color) override { fBrushColor = color; }

  // Takes the font with kerning off, so that the widths of single characters
  // add up to the width of the text they form, as the hit test needs.
  void SetFont(const QFont& font);
  [[nodiscard]] const QFont& Font() const { return fFont; }
  // Of the current font and style.
  [[nodiscard]] QFontMetricsF Metrics() const { return QFontMetricsF(fFont); }
  [[nodiscard]] double TextWidth(const QString& text) const { return Metrics().horizontalAdvance(text); }

  // Painting needs an attached painter; without one these do nothing.
  [[nodiscard]] QPainter* Painter() const { return fPainter; }
  // Fills the rectangle with the brush colour (nothing for clNone), then
  // draws the text in the font colour: one line, left aligned, vertically
  // centred, no mnemonics.
  void DrawText(const QRectF& rect, const QString& text) const;
  // Blends the colour over the rectangle at the opacity (0 to 255).
  void FillTranslucent(const QRectF& rect, TColor color, int alpha) const;

 private:
  friend class TStyleCanvasPainting;

  QFont fFont;
  TColor fFontColor = clWindowText;
  TColor fBrushColor = clWindow;
  QPainter* fPainter = nullptr;
};

// Attaches a painter to the canvas for one paint and detaches it again on
// every path out.
class TStyleCanvasPainting {
 public:
  TStyleCanvasPainting(TStyleCanvas& canvas, QPainter& painter);
  ~TStyleCanvasPainting();
  TStyleCanvasPainting(const TStyleCanvasPainting&) = delete;
  TStyleCanvasPainting& operator=(const TStyleCanvasPainting&) = delete;

 private:
  TStyleCanvas& fCanvas;
};

}  // namespace qel
