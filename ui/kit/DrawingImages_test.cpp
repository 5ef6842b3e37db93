/*
 * Checks placement and lightening on small generated pictures, comparing single pixels with values
 * worked out by hand.
 */
#include "ui/kit/DrawingImages.h"

#include <gtest/gtest.h>

#include <QtGui/QColor>

namespace qel {
namespace {

QImage ImagesSquare(int size, QRgb color) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

TEST(DrawingImages, APictureThatDoesNotFitIsRefused) {
  const QImage sixteen = ImagesSquare(16, qRgb(200, 0, 0));
  // Each QRect carries left, top, width and height. The first fails because 2 + 16 exceeds 16, the
  // next two on a negative offset despite ample room, the last by one column.
  const QRect cases[] = {{2, 2, 16, 16}, {-1, 0, 32, 32}, {0, -1, 32, 32}, {0, 0, 15, 16}};
  for (const QRect& test : cases) {
    try {
      (void)PlaceInto(sixteen, test.x(), test.y(), test.width(), test.height());
      ADD_FAILURE() << test.x() << "," << test.y();
    } catch (const EInvalidGraphicOperation& error) {
      EXPECT_EQ(error.Message(),
                "Source PNG will not fit in destination PNG. Source PNG must not be larger than destination size "
                "+ Left/Top");
    }
  }
  // QImage equality includes the format, so this also shows that ARGB32 is kept.
  EXPECT_EQ(PlaceInto(sixteen, 0, 0, 16, 16), sixteen);
}

TEST(DrawingImages, APlacedPictureSitsAtItsOffsetInTransparency) {
  QImage twelve = ImagesSquare(12, qRgb(0, 0, 200));
  twelve.setPixel(0, 0, qRgba(10, 20, 30, 40));
  const QImage placed = PlaceInto(twelve, 4, 4, 16, 16);
  ASSERT_EQ(placed.size(), QSize(16, 16));
  // 4 + 12 = 16, so this is the source's last pixel.
  EXPECT_EQ(placed.pixel(15, 15), qRgb(0, 0, 200));
  EXPECT_EQ(placed.pixel(4, 4), qRgba(10, 20, 30, 40));
  EXPECT_EQ(qAlpha(placed.pixel(3, 3)), 0);
  EXPECT_EQ(qAlpha(placed.pixel(15, 3)), 0);
}

TEST(DrawingImages, LighteningMovesEveryChannelAndKeepsTransparency) {
  QImage image(3, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgb(0, 0, 0));
  image.setPixel(1, 0, qRgba(0, 0, 0, 0));
  image.setPixel(2, 0, qRgba(200, 100, 50, 128));
  const QImage lighter = Lightened(image, 0.5);  // 127.5 rounds to 128
  EXPECT_EQ(lighter.pixel(0, 0), qRgb(128, 128, 128));
  EXPECT_EQ(qAlpha(lighter.pixel(1, 0)), 0);
  // 200 + 128 is held at 255; the others become 228 and 178.
  EXPECT_EQ(lighter.pixel(2, 0), qRgba(255, 228, 178, 128));
  const QImage darker = Lightened(image, -0.2);  // 51
  // 200 - 51 = 149, 100 - 51 = 49, and 50 - 51 is held at 0.
  EXPECT_EQ(darker.pixel(2, 0), qRgba(149, 49, 0, 128));
  EXPECT_EQ(darker.pixel(0, 0), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace qel
