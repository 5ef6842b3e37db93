/*
 * Works out the measures of the thumbnail grid and fits pictures to them, without any state
 * between calls. Cell widths are a fixed table from which the picture side follows.
 * FitThumbnailToSquare keeps a picture's scale and crops or pads it, whereas ScalePictureInto
 * resizes it into the rectangle that FittedPictureRect computes.
 */
#include "ui/views/ThumbnailGeometry.h"

#include <QtGui/QPainter>

#include <cmath>

namespace qel {

int ThumbnailCellWidth(const TThumbnailMode pMode) noexcept {
  switch (pMode) {
    case TThumbnailMode::verySmall:
      return 66;
    case TThumbnailMode::small:
      return 98;
    case TThumbnailMode::large:
      return 162;
    case TThumbnailMode::veryLarge:
      return 194;
    case TThumbnailMode::disabled:
    case TThumbnailMode::medium:
      break;
  }
  return 130;
}

int ThumbnailPictureSize(const TThumbnailMode pMode) noexcept {
  return ThumbnailCellWidth(pMode) - 2 * kThumbnailSideMargin;
}

TThumbnailMode StepThumbnailModeFrom(const TThumbnailMode pMode, const bool pLarger) noexcept {
  const int value = static_cast<int>(pMode);
  const int last = static_cast<int>(TThumbnailMode::veryLarge);
  // The step relies on the enumerators being numbered in order of size from 0 for disabled up to
  // veryLarge; a mode inserted elsewhere would change what zooming does.
  const int next = pLarger ? std::min(value + 1, last) : std::max(value - 1, 0);
  return static_cast<TThumbnailMode>(next);
}

QImage FitThumbnailToSquare(const QImage& pPicture, const int pSize, const QColor& pBackground) {
  if (pSize <= 0) return {};
  QImage square(pSize, pSize, QImage::Format_ARGB32_Premultiplied);
  square.fill(pBackground);
  if (pPicture.isNull()) return square;
  // C++ division truncates towards zero, as the layout rule asks for both
  // narrower and wider pictures.
  const int left = (pSize - pPicture.width()) / 2;
  // Negative for a picture taller than the square: 100 rows into 96 give -4, and the painter clips
  // the first four.
  const int top = pSize - pPicture.height();
  QPainter painter(&square);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(QPoint(left, top), pPicture);
  return square;
}

QRect FittedPictureRect(const QSize pPicture, const int pWidth, const int pHeight) {
  // Also keeps the divisions below from meeting a zero height.
  if (pPicture.isEmpty() || pWidth <= 0 || pHeight <= 0) return {};
  const double aspect = static_cast<double>(pPicture.width()) / pPicture.height();
  int drawnWidth = pWidth;
  int drawnHeight = pHeight;
  // std::nearbyint rounds halves to even in the default rounding mode.
  if (aspect > static_cast<double>(pWidth) / pHeight)
    drawnHeight = static_cast<int>(std::nearbyint(pWidth / aspect));
  else
    drawnWidth = static_cast<int>(std::nearbyint(pHeight * aspect));
  // A very thin picture would round to nothing: 1 x 1000 into 96 x 96 gives 0.096 columns, which
  // become 0 and are raised to 1 here.
  drawnWidth = std::max(drawnWidth, 1);
  drawnHeight = std::max(drawnHeight, 1);
  return {(pWidth - drawnWidth) / 2, (pHeight - drawnHeight) / 2, drawnWidth, drawnHeight};
}

QImage ScalePictureInto(const QImage& pPicture, const int pWidth, const int pHeight) {
  const QRect target = FittedPictureRect(pPicture.size(), pWidth, pHeight);
  if (target.isNull()) return {};
  QImage bitmap(pWidth, pHeight, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::transparent);
  QPainter painter(&bitmap);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, pPicture);
  return bitmap;
}

}  // namespace qel
