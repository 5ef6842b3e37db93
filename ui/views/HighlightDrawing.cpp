#include "ui/views/HighlightDrawing.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>

#include "core/text/Utf8.h"

namespace qel {
namespace {

constexpr QRgb kHighlightBrushColor = 0x64FFDD00;  // yellow, alpha 100
constexpr QRgb kHighlightPenColor = 0xBEFFDD00;    // the same yellow, alpha 190
constexpr qreal kHighlightCornerSize = 4;

// Restores the painter's pen, brush and hints however drawing ends.
class THighlightPainterState {
 public:
  explicit THighlightPainterState(QPainter& painter) : fPainter(painter) { fPainter.save(); }
  ~THighlightPainterState() { fPainter.restore(); }
  THighlightPainterState(const THighlightPainterState&) = delete;
  THighlightPainterState& operator=(const THighlightPainterState&) = delete;

 private:
  QPainter& fPainter;
};

// pCount characters of pText from character pFirst, for measuring.
QString HighlightTextPart(std::string_view pText, std::size_t pFirst, std::size_t pCount) {
  const std::size_t begin = Utf8Advance(pText, 0, pFirst);
  const std::size_t end = Utf8Advance(pText, begin, pCount);
  const std::string_view part = pText.substr(begin, end - begin);
  QString text = QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
  // The cells are drawn on one line, where every white space (a line break
  // in a file name too) shows as a blank: measured the same way.
  for (QChar& character : text)
    if (character.isSpace()) character = u' ';
  return text;
}

// A rectangle whose corners are quarter arcs of a 4 by 4 ellipse, drawn
// clockwise from the top-left corner.
QPainterPath HighlightBoxPath(const QRectF& box) {
  const qreal d = kHighlightCornerSize;
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.arcMoveTo(box.left(), box.top(), d, d, 180);
  path.arcTo(box.left(), box.top(), d, d, 180, -90);
  path.arcTo(box.right() - d, box.top(), d, d, 90, -90);
  path.arcTo(box.right() - d, box.bottom() - d, d, d, 0, -90);
  path.arcTo(box.left(), box.bottom() - d, d, d, 270, -90);
  path.closeSubpath();
  return path;
}

}  // namespace

void DrawHighlightBoxes(QPainter& pCanvas, const QRect& pDrawRect, std::string_view pText,
                        const THighlightPositions& pPositions) {
  if (pPositions.IsEmpty()) return;
  const THighlightPainterState state(pCanvas);
  pCanvas.setRenderHint(QPainter::Antialiasing, true);
  pCanvas.setBrush(QBrush(QColor::fromRgba(kHighlightBrushColor)));
  pCanvas.setPen(QPen(QColor::fromRgba(kHighlightPenColor), 1));
  const QFontMetrics metrics = pCanvas.fontMetrics();
  const std::size_t count = std::min<std::size_t>(pPositions.Positions.size(), kMaxHighlightBoxes);
  for (std::size_t index = 0; index < count; ++index) {
    const THighlightRange& range = pPositions.Positions[index];
    if (range.Start < 0 || range.Length <= 0) continue;
    const auto start = static_cast<std::size_t>(range.Start);
    const int x = pDrawRect.left() + metrics.horizontalAdvance(HighlightTextPart(pText, 0, start));
    const int width =
        metrics.horizontalAdvance(HighlightTextPart(pText, start, static_cast<std::size_t>(range.Length)));
    const int height = metrics.height();
    const int y = pDrawRect.top() + (pDrawRect.height() / 2 - height / 2);
    // Half a pixel in, so that the one-pixel outline covers whole pixels
    // instead of two half-covered ones.
    const QRectF box(x - 1 + 0.5, y - 1 + 0.5, width, height);
    pCanvas.drawPath(HighlightBoxPath(box));
  }
}

void DrawHighlighted(IHighlightProvider& pProvider, const std::shared_ptr<IMetaDataFormatter>& pObject,
                     const TShellColumnId& pMetaData, QPainter& pCanvas, const QRect& pDrawRect) {
  const THighlightPositions positions = pProvider.GetHighlightPositions(pObject, pMetaData);
  if (positions.IsEmpty()) return;
  DrawHighlightBoxes(pCanvas, pDrawRect, pObject->GetFormattedString(pMetaData), positions);
}

}  // namespace qel
