/*
 * Checks the shared drawing operations by painting on small white images and reading pixels back.
 * Text is judged by the columns that hold dark ink, fills and gradients by single pixels at their
 * borders, since glyph shapes vary with the font while filled areas do not. Two helpers supply the
 * canvas and the ink range, and a third paints a percent bar of fixed size for the bar and caption
 * tests. A sheet of sample bars is also saved as a picture.
 */
#include "ui/kit/Drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "options/common/ColorHelper.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

QImage DrawingCanvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

// Columns holding dark pixels (text ink) within the rows.
struct TInk {
  // -1 marks that no ink was found; Right is set together with Left, so checking Left is enough.
  int Left = -1;
  int Right = -1;
  [[nodiscard]] bool Any() const { return Left >= 0; }
};

// Here bottom is the last row scanned, not the one after it, and a negative value stands for the
// image's last row.
TInk DrawingInk(const QImage& image, int top = 0, int bottom = -1) {
  TInk ink;
  if (bottom < 0) bottom = image.height() - 1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = top; y <= bottom; ++y) {
      if (qGray(image.pixel(x, y)) < 110) {
        // Columns are visited from left to right, so the first hit fixes Left and each later one
        // moves Right.
        if (ink.Left < 0) ink.Left = x;
        ink.Right = x;
        break;
      }
    }
  }
  return ink;
}

TEST(Drawing, RoundingTakesHalvesToEven) {
  // 2.5 and 3.5 separate this rounding from rounding up, which would give 3 and 4; -2.5 shows that
  // the sign does not matter.
  const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.49, 0}, {127.5, 128}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
  // Neither value has an int counterpart, and a plain cast would be undefined: not-a-number gives
  // 0, a value too large gives the largest int.
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven(1e30), std::numeric_limits<int>::max());
}

TEST(Drawing, TextShowsAnAmpersandAsItStandsAndANegativeWidthDrawsNothing) {
  QImage image = DrawingCanvas(60, 30);
  {
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // The image has to stay blank here, because the second half draws on the same one and takes
    // its ink as proof.
    DrawTextInRect(painter, 5, 5, QStringLiteral("&"), -1, TAlignment::taLeftJustify);
  }
  EXPECT_FALSE(DrawingInk(image).Any());
  {
    // Read as a mnemonic, a lone "&" would draw nothing.
    QPainter painter(&image);
    painter.setPen(Qt::black);
    DrawTextInRect(painter, 5, 5, QStringLiteral("&"), 50, TAlignment::taLeftJustify);
  }
  EXPECT_TRUE(DrawingInk(image).Any());
}

TEST(Drawing, TextIsAlignedWithinItsWidthAndEllipsisedWhenTooLong) {
  struct TCase {
    TAlignment Alignment;
    const char* Name;
  };
  const TCase cases[] = {{TAlignment::taLeftJustify, "left"}, {TAlignment::taCenter, "centre"},
                         {TAlignment::taRightJustify, "right"}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    QImage image = DrawingCanvas(220, 30);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    DrawTextInRect(painter, 10, 5, QStringLiteral("MM"), 200, test.Alignment);
    painter.end();
    const TInk ink = DrawingInk(image);
    ASSERT_TRUE(ink.Any());
    // The text's box spans 10 to 210, so centred ink has its middle near 110; the 6 pixels allow
    // for uneven space beside the glyphs.
    const int middle = (ink.Left + ink.Right) / 2;
    if (test.Alignment == TAlignment::taLeftJustify) {
      EXPECT_LT(ink.Left, 20);
    }
    if (test.Alignment == TAlignment::taCenter) {
      EXPECT_NEAR(middle, 110, 6);
    }
    if (test.Alignment == TAlignment::taRightJustify) {
      EXPECT_GT(ink.Right, 200);
    }
  }
  QImage image = DrawingCanvas(300, 30);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  // Eighty wide letters cannot fit into 100 pixels on a canvas of 300, so ink at or beyond column
  // 100 would mean that the text ran over.
  DrawTextInRect(painter, 0, 0, QString(80, QLatin1Char('W')), 100, TAlignment::taLeftJustify);
  painter.end();
  EXPECT_LT(DrawingInk(image).Right, 100);
}

TEST(Drawing, TheHighlightRunsOnPastUnflaggedSides) {
  const QRect cell(10, 10, 50, 20);
  // Each side without a flag moves out by 4: the left edge from 10 to 6 and the width from 50 to
  // 58. With left and top flagged, only right and bottom move, giving 54 × 24.
  EXPECT_EQ(HighlightPaintRect(cell, 0), QRect(6, 6, 58, 28));
  EXPECT_EQ(HighlightPaintRect(cell, kHighlightAllSides), cell);
  EXPECT_EQ(HighlightPaintRect(cell, kHighlightLeft | kHighlightTop), QRect(10, 10, 54, 24));

  // With no side flagged, the painted rectangle covers columns 6 to 63 and rows 6 to 33, so the
  // points (8, 20) and (35, 31) would be coloured if the drawing were not clipped to the cell.
  for (const int sides : {0, kHighlightAllSides}) {
    SCOPED_TRACE(sides);
    QImage image = DrawingCanvas(80, 40);
    QPainter painter(&image);
    DrawListViewHighlight(painter, cell, TListItemHighlight::Selected, sides);
    painter.end();
    EXPECT_NE(image.pixel(35, 20), qRgb(255, 255, 255));  // inside
    EXPECT_EQ(image.pixel(8, 20), qRgb(255, 255, 255));   // clipped to the cell
    EXPECT_EQ(image.pixel(35, 31), qRgb(255, 255, 255));
  }
}

// A bar 100 × 20 (frame 1) on white with a white background: the track
// is inside (2 … 97, 2 … 17).
QImage DrawingBar(double fraction, TColor bar, TColor end, const QString& caption) {
  QImage image = DrawingCanvas(100, 20);
  QPainter painter(&image);
  painter.setBrush(Qt::white);
  painter.setPen(Qt::black);
  DrawPercentBar(painter, image.rect(), fraction, bar, end, caption, clWhite);
  return image;
}

TEST(Drawing, ThePercentBarFillsItsFractionOfTheTrack) {
  // The unfilled track is the background colour reduced by 0.12, so it can be told from the white
  // frame around it.
  const QRgb track = ToQColor(TColorHelper::GetReducedColor(clWhite, 0.12)).rgb();
  const QRgb green = qRgb(0, 160, 0);
  const TColor barColor = RGBToColor(0, 160, 0);

  const QImage empty = DrawingBar(0, barColor, barColor, QString());
  EXPECT_EQ(empty.pixel(2, 10), track);
  EXPECT_EQ(empty.pixel(97, 10), track);
  // Differing start and end colours ask for a gradient; an empty bar must not show even one column
  // of it.
  const QImage emptyGradient = DrawingBar(0, barColor, clBlack, QString());
  EXPECT_EQ(emptyGradient.pixel(2, 10), track);

  const QImage full = DrawingBar(1, barColor, barColor, QString());
  for (const int x : {2, 50, 97}) EXPECT_EQ(full.pixel(x, 10), green) << x;
  EXPECT_EQ(full.pixel(1, 10), qRgb(255, 255, 255));   // the background frame
  EXPECT_EQ(full.pixel(98, 10), qRgb(255, 255, 255));

  // The track has 96 columns, from 2 to 97. Half of them is 48, so the filling ends with column 49
  // and the track shows from 50.
  const QImage half = DrawingBar(0.5, barColor, barColor, QString());
  EXPECT_EQ(half.pixel(49, 10), green);
  EXPECT_EQ(half.pixel(50, 10), track);

  // A fraction above 1 must stop at the end of the track and leave the frame at column 98 alone.
  const QImage beyond = DrawingBar(7.5, barColor, barColor, QString());
  EXPECT_EQ(beyond.pixel(98, 10), qRgb(255, 255, 255));
  // Not-a-number is drawn like an empty bar.
  const QImage notANumber = DrawingBar(std::nan(""), barColor, barColor, QString());
  EXPECT_EQ(notANumber.pixel(2, 10), track);

  // Saved for a person to look at: a few bars one below the other.
  QImage sheet = DrawingCanvas(220, 110);
  QPainter painter(&sheet);
  painter.setPen(Qt::black);
  const double fractions[] = {0, 0.25, 0.5, 0.8, 1};
  // Bars start 20 apart and are 18 high, so the last ends at 103 of 110 rows. Odd ones have a
  // gradient, the fourth a long caption and the last no background colour.
  for (int i = 0; i < 5; ++i) {
    painter.setBrush(Qt::white);
    DrawPercentBar(painter, QRect(10, 5 + i * 20, 200, 18), fractions[i], RGBToColor(80, 160, 240),
                   i % 2 == 0 ? RGBToColor(80, 160, 240) : RGBToColor(20, 60, 160),
                   i == 3 ? QStringLiteral("Used space on drive") : QString::number(fractions[i] * 100) + "%",
                   i == 4 ? clNone : clWhite);
  }
  painter.end();
  EXPECT_TRUE(sheet.save(qel::testing::ScreenshotFolder() + "/percent_bars.png"));
}

TEST(Drawing, APercentCaptionIsCentredALongCaptionLeftAligned) {
  // The bar is far lighter than the ink limit of 110, so only the caption's glyphs are counted.
  const TColor light = RGBToColor(220, 230, 255);
  const TInk centred = DrawingInk(DrawingBar(0.3, light, light, QStringLiteral("30%")));
  ASSERT_TRUE(centred.Any());
  EXPECT_NEAR((centred.Left + centred.Right) / 2, 50, 5);
  // Six characters still leave the caption away from the left edge, whereas the twelve further
  // down move it there.
  const TInk shortCaption = DrawingInk(DrawingBar(0.3, light, light, QStringLiteral("1.5 GB")));
  ASSERT_TRUE(shortCaption.Any());
  EXPECT_GT(shortCaption.Left, 20);
  const TInk left = DrawingInk(DrawingBar(0.3, light, light, QStringLiteral("twelve chars")));
  ASSERT_TRUE(left.Any());
  EXPECT_LE(left.Left, 6);
}

TEST(Drawing, GradientsRunAlongTheirDirectionAndKeepThePaintersClip) {
  QImage image = DrawingCanvas(100, 50);
  QPainter painter(&image);
  const QRect clip(0, 0, 50, 50);
  FillGradient(painter, TGradientDirection::gdHorizontal, image.rect(), clBlack, clRed, clNone, &clip);
  // The clip passed in must hold for this one call only; left on the painter, it would cut off
  // whatever is drawn next.
  EXPECT_FALSE(painter.hasClipping());
  painter.end();
  EXPECT_LT(qRed(image.pixel(2, 25)), 20);
  EXPECT_GT(qRed(image.pixel(45, 25)), qRed(image.pixel(20, 25)));
  EXPECT_EQ(image.pixel(75, 25), qRgb(255, 255, 255));  // outside the clip

  QImage halves = DrawingCanvas(20, 100);
  QPainter halvesPainter(&halves);
  // With a middle colour, each half is a gradient of its own: black to white over rows 0 to 49,
  // then from red. Rows 48 and 51 lie on either side of the jump.
  FillGradient(halvesPainter, TGradientDirection::gdVertical, halves.rect(), clBlack, clWhite, clRed);
  halvesPainter.end();
  EXPECT_LT(qGray(halves.pixel(10, 1)), 20);    // first half from the start colour
  EXPECT_GT(qGray(halves.pixel(10, 48)), 230);  // to the end colour
  EXPECT_GT(qRed(halves.pixel(10, 51)), 240);   // second half from the middle colour
  EXPECT_LT(qGreen(halves.pixel(10, 51)), 30);
}

TEST(Drawing, ColoursCloseToTheTargetTakeItWithinTheRectangle) {
  QImage image(4, 1, QImage::Format_ARGB32);
  // Each channel differs from black by 18, just below the tolerance of 19. The next pixel differs
  // by exactly 19 in one channel, which is enough to keep it.
  image.setPixel(0, 0, qRgb(18, 18, 18));
  image.setPixel(1, 0, qRgb(19, 0, 0));   // red differs by the tolerance: kept
  image.setPixel(2, 0, qRgba(5, 5, 5, 128));
  image.setPixel(3, 0, qRgb(1, 1, 1));    // outside the rectangle
  ReplaceSimilarColor(image, QRect(0, 0, 3, 1), clBlack, 19);
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(19, 0, 0));
  // Only the colour is replaced; the alpha of 128 stays.
  EXPECT_EQ(image.pixel(2, 0), qRgba(0, 0, 0, 128));
  EXPECT_EQ(image.pixel(3, 0), qRgb(1, 1, 1));
  ReplaceSimilarColor(image, QRect(-5, -5, 100, 100), clBlack, 19);  // clipped to the image
}

}  // namespace
}  // namespace qel
