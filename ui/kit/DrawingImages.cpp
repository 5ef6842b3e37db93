/*
 * Builds new pictures and leaves the source untouched. One routine copies the source into a canvas
 * of a given size; the other shifts its colours pixel by pixel, with the rounding and colour
 * conversion shared with the drawing routines.
 */
#include "ui/kit/DrawingImages.h"

#include <algorithm>
#include <cstdint>

#include <QtGui/QColor>
#include <QtGui/QPainter>

#include "options/common/ColorHelper.h"
#include "ui/kit/Drawing.h"

namespace qel {

QImage PlaceInto(const QImage& source, int left, int top, int width, int height) {
  // An exact fit passes: a source 12 wide at left 4 needs a width of 16.
  if (left < 0 || top < 0 || width < left + source.width() || height < top + source.height())
    throw EInvalidGraphicOperation(
        "Source PNG will not fit in destination PNG. Source PNG must not be larger than destination size + "
        "Left/Top");
  const QImage::Format format = source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  QImage result(width, height, format);
  // A new QImage starts with uninitialised pixels. Source mode below then copies alpha as it is
  // instead of blending.
  result.fill(0);
  QPainter painter(&result);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(left, top, source);
  return result;
}

QImage Lightened(const QImage& source, double factor) {
  // Straight (not premultiplied) alpha, so that colours change without
  // touching transparency.
  QImage result =
      source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const int delta = RoundHalfEven(factor * 255);
  // Clamped before narrowing, so a factor of -2 gives 255, not a wrapped byte.
  const auto darker = static_cast<std::uint8_t>(std::clamp(-delta, 0, 255));
  for (int y = 0; y < result.height(); ++y) {
    for (int x = 0; x < result.width(); ++x) {
      const QColor pixel = result.pixelColor(x, y);
      const TColor color = FromQColor(pixel);
      const TColor changed = delta >= 0 ? TColorHelper::IncreaseRgbValues(color, delta, delta, delta)
                                        : TColorHelper::DecreaseRgbValues(color, darker, darker, darker);
      QColor shown = ToQColor(changed);
      // The trip through TColor dropped the alpha.
      shown.setAlpha(pixel.alpha());
      result.setPixelColor(x, y, shown);
    }
  }
  return result;
}

}  // namespace qel
