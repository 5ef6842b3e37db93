// The thumbnail grid's sizes and fitting rules, checked pixel by pixel on
// small pictures whose rows and columns each carry their own colour.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <string>
#include <vector>

#include "core/EnumTexts.h"
#include "ui/views/ThumbnailGeometry.h"

namespace qel {
namespace {

// A picture whose pixel (x, y) has red x and green y, so that every pixel
// of a fitted picture tells where it came from.
QImage ThumbCoordinatePicture(const int pWidth, const int pHeight) {
  QImage picture(pWidth, pHeight, QImage::Format_ARGB32);
  for (int y = 0; y < pHeight; ++y)
    for (int x = 0; x < pWidth; ++x) picture.setPixel(x, y, qRgb(x, y, 200));
  return picture;
}

TEST(ThumbnailGeometry, CellWidthsAndPictureSizesOfTheModes) {
  const std::vector<std::pair<TThumbnailMode, int>> widths{{TThumbnailMode::verySmall, 66}, {TThumbnailMode::small, 98},
                                                           {TThumbnailMode::medium, 130}, {TThumbnailMode::large, 162},
                                                           {TThumbnailMode::veryLarge, 194}};
  for (const auto& [mode, width] : widths) {
    EXPECT_EQ(ThumbnailCellWidth(mode), width) << EnumToString(mode);
    EXPECT_EQ(ThumbnailPictureSize(mode), width - 34) << EnumToString(mode);
  }
}

TEST(ThumbnailGeometry, ZoomStepsThroughTheSizesAndBackToTheRows) {
  using enum TThumbnailMode;
  struct TCase {
    TThumbnailMode From;
    bool Larger;
    TThumbnailMode To;
  };
  for (const TCase& step : std::vector<TCase>{{disabled, true, verySmall}, {verySmall, true, small},
                                              {large, true, veryLarge}, {veryLarge, true, veryLarge},
                                              {veryLarge, false, large}, {small, false, verySmall},
                                              {verySmall, false, disabled}, {disabled, false, disabled}})
    EXPECT_EQ(StepThumbnailModeFrom(step.From, step.Larger), step.To)
        << EnumToString(step.From) << (step.Larger ? " up" : " down");
}

TEST(ThumbnailGeometry, ANarrowTallPictureKeepsItsBottomRowsAndIsCentred) {
  // 40 x 100 into 96: the bottom 96 rows, 28 free columns on the left.
  const QImage fitted = FitThumbnailToSquare(ThumbCoordinatePicture(40, 100), 96, Qt::white);
  ASSERT_EQ(fitted.size(), QSize(96, 96));
  EXPECT_EQ(fitted.pixel(27, 50), qRgb(255, 255, 255)) << "free column on the left";
  EXPECT_EQ(fitted.pixel(28, 0), qRgb(0, 4, 200)) << "the top row shown is the picture's fifth";
  EXPECT_EQ(fitted.pixel(67, 95), qRgb(39, 99, 200)) << "the bottom right pixel stays at the bottom";
  EXPECT_EQ(fitted.pixel(68, 50), qRgb(255, 255, 255)) << "free column on the right";
}

TEST(ThumbnailGeometry, AWidePictureLosesColumnsOnBothSidesTheOddOneOnTheRight) {
  // 101 x 10 into 96: 5 columns go, 2 on the left and 3 on the right; the
  // picture sits on the bottom.
  const QImage fitted = FitThumbnailToSquare(ThumbCoordinatePicture(101, 10), 96, Qt::black);
  EXPECT_EQ(fitted.pixel(0, 86), qRgb(2, 0, 200));
  EXPECT_EQ(fitted.pixel(95, 95), qRgb(97, 9, 200));
  EXPECT_EQ(fitted.pixel(50, 85), qRgb(0, 0, 0)) << "rows above the picture are background";
}

TEST(ThumbnailGeometry, DownloadedPicturesAreFittedWithTheirAspectRatio) {
  struct TCase {
    QSize Picture;
    int Width;
    int Height;
    QRect Drawn;
  };
  for (const TCase& fit : std::vector<TCase>{{{400, 200}, 96, 96, {0, 24, 96, 48}},
                                             {{100, 300}, 96, 96, {32, 0, 32, 96}},
                                             {{96, 96}, 96, 96, {0, 0, 96, 96}},
                                             // 64 / 2.5 = 25.6 rows
                                             {{5, 2}, 64, 64, {0, 19, 64, 26}},
                                             // halves go to the even neighbour: 22.5 and 23.5
                                             {{4, 1}, 90, 90, {0, 34, 90, 22}},
                                             {{4, 1}, 94, 94, {0, 35, 94, 24}},
                                             {{1, 1000}, 96, 96, {47, 0, 1, 96}}})
    EXPECT_EQ(FittedPictureRect(fit.Picture, fit.Width, fit.Height), fit.Drawn)
        << fit.Picture.width() << " x " << fit.Picture.height();
  EXPECT_TRUE(FittedPictureRect({0, 10}, 96, 96).isNull());
}

TEST(ThumbnailGeometry, AScaledPictureLeavesTheFreeAreaTransparent) {
  QImage red(400, 200, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QImage scaled = ScalePictureInto(red, 96, 96);
  ASSERT_EQ(scaled.size(), QSize(96, 96));
  EXPECT_EQ(qAlpha(scaled.pixel(48, 10)), 0);
  EXPECT_EQ(scaled.pixel(48, 48), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(scaled.pixel(48, 80)), 0);
  EXPECT_TRUE(ScalePictureInto(QImage(), 96, 96).isNull());
}

}  // namespace
}  // namespace qel
