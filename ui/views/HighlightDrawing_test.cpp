#include "ui/views/HighlightDrawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "filters/FilterTesting.h"
#include "filters/StringExpression.h"
#include "ui/kit/KitTesting.h"
#include "model/results/HighlightingProvider.h"

namespace qel {
namespace {

// One run of marked pixels along a row of the image.
struct THighlightDrawnRun {
  int First = 0;
  int Last = 0;
};

class HighlightDrawingTest : public ::testing::Test {
 protected:
  HighlightDrawingTest() : fImage(400, 40, QImage::Format_ARGB32) {
    fImage.fill(Qt::transparent);
    fFont.setPixelSize(20);
  }

  // The image after drawing the boxes of the ranges behind pText in fCell.
  void Draw(const std::string& pText, const std::vector<THighlightRange>& pRanges) {
    QPainter painter(&fImage);
    painter.setFont(fFont);
    THighlightPositions positions;
    positions.Positions = pRanges;
    DrawHighlightBoxes(painter, fCell, pText, positions);
  }

  // The runs of pixels that are not transparent along the middle row of the cell.
  [[nodiscard]] std::vector<THighlightDrawnRun> RunsAlongTheMiddle() const {
    std::vector<THighlightDrawnRun> runs;
    const int y = fCell.top() + fCell.height() / 2;
    bool inRun = false;
    for (int x = 0; x < fImage.width(); ++x) {
      const bool marked = qAlpha(fImage.pixel(x, y)) != 0;
      if (marked && !inRun) runs.push_back({x, x});
      if (marked) runs.back().Last = x;
      inRun = marked;
    }
    return runs;
  }

  [[nodiscard]] int TextWidth(const std::string& pText) const {
    return QFontMetrics(fFont).horizontalAdvance(QString::fromStdString(pText));
  }

  QImage fImage;
  QFont fFont;
  const QRect fCell{10, 4, 380, 32};
};

// Whether the pixel has the colour (alpha included) within rounding.
bool HighlightPixelNear(QRgb pixel, QRgb expected, int tolerance) {
  const auto near = [tolerance](int value, int wanted) { return std::abs(value - wanted) <= tolerance; };
  return near(qRed(pixel), qRed(expected)) && near(qGreen(pixel), qGreen(expected)) &&
         near(qBlue(pixel), qBlue(expected)) && near(qAlpha(pixel), qAlpha(expected));
}

TEST_F(HighlightDrawingTest, SevenRangesDrawFiveBoxesInTheHighlightColours) {
  const std::string text = "ab  cd  ef  gh  ij  kl  mn";
  Draw(text, {{0, 2}, {4, 2}, {8, 2}, {12, 2}, {16, 2}, {20, 2}, {24, 2}});

  const std::vector<THighlightDrawnRun> runs = RunsAlongTheMiddle();
  ASSERT_EQ(runs.size(), 5U);
  // Each box starts one pixel before its characters and is as wide as they are.
  for (std::size_t box = 0; box < runs.size(); ++box) {
    const int left = fCell.left() + TextWidth(text.substr(0, box * 4)) - 1;
    EXPECT_NEAR(runs[box].First, left, 1) << box;
    EXPECT_NEAR(runs[box].Last - runs[box].First, TextWidth(text.substr(box * 4, 2)), 1) << box;
  }
  // The outline in the pen's yellow over the brush, the inside in the brush's yellow.
  const int y = fCell.top() + fCell.height() / 2;
  const QRgb outline = fImage.pixel(runs[0].First, y);
  EXPECT_EQ(qRed(outline), 0xFF);
  EXPECT_NEAR(qGreen(outline), 0xDD, 2);
  EXPECT_EQ(qBlue(outline), 0);
  EXPECT_GE(qAlpha(outline), 0xBE - 2);
  EXPECT_TRUE(HighlightPixelNear(fImage.pixel((runs[0].First + runs[0].Last) / 2, y), 0x64FFDD00, 2));
}

TEST_F(HighlightDrawingTest, CentresTheBoxOnTheCellAndRoundsItsCorners) {
  Draw("abcdef", {{0, 6}});
  const int height = QFontMetrics(fFont).height();
  const int top = fCell.top() + (fCell.height() / 2 - height / 2) - 1;
  const int left = fCell.left() - 1;
  const int middle = left + TextWidth("abcdef") / 2;
  // The outline rows of a box as high as a line of the font.
  EXPECT_EQ(qAlpha(fImage.pixel(middle, top - 1)), 0);
  EXPECT_GE(qAlpha(fImage.pixel(middle, top)), 0xBE - 2);
  EXPECT_EQ(qAlpha(fImage.pixel(middle, top + 1)), 0x64);
  EXPECT_GE(qAlpha(fImage.pixel(middle, top + height)), 0xBE - 2);
  EXPECT_EQ(qAlpha(fImage.pixel(middle, top + height + 1)), 0);
  // The corner pixel itself lies outside the arc.
  EXPECT_LT(qAlpha(fImage.pixel(left, top)), 0x64);
}

TEST_F(HighlightDrawingTest, ALineBreakInANameIsMeasuredAsTheBlankItShowsAs) {
  // The cell draws "weird\nreport" on one line as "weird report".
  Draw("weird\nreport", {{6, 6}});
  const auto runs = RunsAlongTheMiddle();
  ASSERT_FALSE(runs.empty());
  EXPECT_NEAR(runs.front().First, fCell.left() - 1 + TextWidth("weird "), 1);
}

TEST_F(HighlightDrawingTest, DrawsTheProvidersRangesOfTheCellAndLeavesThePainterAsItWas) {
  auto item = New<testing::TFakeFilterItem>("/data/MyDocument.txt");
  const TShellColumnId name = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  const TShellColumnId owner = TViewTypeHelper::ToMetaData(TViewType::vt_Owner);
  THighlightingProvider provider(New<TStringExpression>(
      TStringExpressionParameters::Create("doc", TStringOperator::Contains, name)));
  {
    QPainter painter(&fImage);
    painter.setFont(fFont);
    const QPen pen(Qt::black);
    painter.setPen(pen);
    DrawHighlighted(provider, item, owner, painter, fCell);
    EXPECT_TRUE(RunsAlongTheMiddle().empty());
    DrawHighlighted(provider, item, name, painter, fCell);
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), QBrush());
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
  }
  const std::vector<THighlightDrawnRun> runs = RunsAlongTheMiddle();
  ASSERT_EQ(runs.size(), 1U);
  EXPECT_NEAR(runs[0].First, fCell.left() + TextWidth("My") - 1, 1);
  EXPECT_NEAR(runs[0].Last - runs[0].First, TextWidth("Doc"), 1);
}

}  // namespace
}  // namespace qel
