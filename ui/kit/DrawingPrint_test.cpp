/*
 * Checks the print measures as plain numbers and the drawing operations by the y they return and
 * the ink they leave on a white image. The header cases write their expected y as a sum of margin,
 * heights and spacings, which works because the header advances by nominal heights. The footer
 * depends on the font, so its test measures with the painter's own metrics and scans columns for
 * dark pixels.
 */
#include "ui/kit/DrawingPrint.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "core/Translate.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(DrawingPrint, MeasuresAreFractionsOfTheFontHeightRoundedHalfToEven) {
  struct TCase {
    int Value;
    int Margin, Spacing, Small, Text, Title;
  };
  // The exact halves tell the rounding apart: rounding them up would give 73 for the title at 40,
  // and 13 and 3 for margin and spacing at 16.
  const TCase cases[] = {
      {32, 25, 5, 24, 36, 58},
      {40, 31, 6, 30, 45, 72},  // 31.25, 6.25, 30, 45, 72.5 (to even)
      {16, 12, 2, 12, 18, 29},  // 12.5 and 2.5 to even
      {0, 0, 0, 0, 0, 0},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Value);
    EXPECT_EQ(ScaledMargin(test.Value), test.Margin);
    // The line length uses the same fraction as the margin, 25/32, so it shares the expected
    // column.
    EXPECT_EQ(ScaledLineLength(test.Value), test.Margin);
    EXPECT_EQ(ScaledSpacing(test.Value), test.Spacing);
    EXPECT_EQ(ScaledSmallFontHeight(test.Value), test.Small);
    EXPECT_EQ(ScaledTextFontHeight(test.Value), test.Text);
    EXPECT_EQ(ScaledTitleFontHeight(test.Value), test.Title);
  }
}

TEST(DrawingPrint, TheHeaderListEndsWithTheDriveElseTheFolderInformation) {
  TExportHeaderStrings header{"Title", "Version", "Time", "Header", "", "Folder"};
  EXPECT_EQ(header.ToHeaderStringsList(), (std::vector<std::string>{"Title", "Version", "Time", "Header", "Folder"}));
  header.DriveInformation = "Drive";
  EXPECT_EQ(header.ToHeaderStringsList().back(), "Drive");
}

// Each sum reads in drawing order: top margin, then spacing and height per printed entry, then the
// closing 64. "All" comes to 370. The export time "12:00" is given in two cases and has no term,
// which shows that it takes no room.
TEST(DrawingPrint, TheHeaderAdvancesByLineHeightsAndSpacingsOfThePrintedEntries) {
  QImage page(800, 1000, QImage::Format_ARGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  painter.setPen(Qt::black);
  const QMargins margins(40, 30, 40, 30);
  const int fontHeight = 32;  // title 58, version 24, text 36
  struct TCase {
    const char* Name;
    TExportHeaderStrings Header;
    int Expected;
  };
  const TCase cases[] = {
      {"TitleAndFolder", {"Title", "", "12:00", "", "", "C:/Data"}, 30 + 58 + 24 + 36 + 64},
      {"All", {"Title", "1.0", "12:00", "Header", "Drive", "Folder"}, 30 + 58 + 2 + 24 + 36 + 36 + 24 + 36 + 24 + 36 + 64},
      {"FolderOnlyNoSpacing", {"", "", "", "", "", "Folder"}, 30 + 36 + 64},
      {"TwoLinesAndEmptyOnesDropped", {"Title", "", "", "Line 1\r\n\r\nLine 2\n", "", ""}, 30 + 58 + 36 + 2 * 36 + 64},
      {"Nothing", {}, 30 + 64},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(DrawExportHeader(painter, page.size(), margins, test.Header, fontHeight), test.Expected);
  }
  painter.end();
  page.save(qel::testing::ScreenshotFolder() + "/export_header.png");
}

// Columns with ink in the footer's rows.
std::pair<int, int> PrintInkColumns(const QImage& page, int top, int bottom) {
  // Both stay -1 when no pixel in the rows is dark enough; the limit of 110 leaves out the pale
  // edge pixels of smoothed glyphs.
  int left = -1;
  int right = -1;
  for (int x = 0; x < page.width(); ++x)
    for (int y = top; y < bottom; ++y)
      if (qGray(page.pixel(x, y)) < 110) {
        if (left < 0) left = x;
        right = x;
        // One dark pixel settles the column, so the scan moves on to the next x.
        break;
      }
  return {left, right};
}

TEST(DrawingPrint, TheFooterPutsThePageNumberAtTheRightMarginOnlyWhenThereIsOne) {
  // These sizes give the numbers used below: the line starts at y = 300 - 40 = 260 and the right
  // edge is at x = 400 - 30 = 370.
  const QSize size(400, 300);
  const QMargins margins(20, 20, 30, 40);
  const std::string longText(200, 'W');
  for (const int pageNumber : {-1, 7}) {
    SCOPED_TRACE(pageNumber);
    QImage page(size, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();
    EXPECT_EQ(DrawPageHeaderLine(painter, size, "Results", margins, pageNumber), 260 + metrics.height());
    // Measured with the same translated word as the drawing code uses, so the expectation follows
    // the language and the font.
    const int pageWidth = metrics.horizontalAdvance(QString::fromStdString(Translate("Page ")) + "7");
    painter.end();
    const auto [left, right] = PrintInkColumns(page, 260, 260 + metrics.height());
    // Six pixels past the margin of 20 allow for the blank space at the left of the first glyph.
    EXPECT_LT(left, 26);
    if (pageNumber == -1) EXPECT_LT(right, 200);  // only the short text
    else EXPECT_GT(right, 370 - pageWidth / 2);

    // A long text takes the whole width, or stops before the page number.
    QImage longPage(size, QImage::Format_ARGB32);
    longPage.fill(Qt::white);
    QPainter longPainter(&longPage);
    longPainter.setPen(Qt::black);
    DrawPageHeaderLine(longPainter, size, longText, margins, pageNumber);
    longPainter.end();
    if (pageNumber == -1) {
      const auto [longLeft, longRight] = PrintInkColumns(longPage, 260, 260 + metrics.height());
      // Shortening drops whole characters, so the text may end somewhat before 370; the upper
      // limit of 372 allows for a glyph's overhang.
      EXPECT_GT(longRight, 370 - 20);
      EXPECT_LE(longRight, 372);
    } else {
      // Between the ellipsised text and the page number there is a gap.
      bool gap = false;
      // The number starts at 370 - pageWidth. One column without ink, from six pixels before that
      // to one after, is enough, and finding it ends the search.
      for (int x = 370 - pageWidth - 6; x < 370 - pageWidth + 2 && !gap; ++x) {
        bool column = true;
        for (int y = 260; y < 260 + metrics.height(); ++y) column = column && qGray(longPage.pixel(x, y)) >= 110;
        gap = column;
      }
      EXPECT_TRUE(gap);
    }
  }
}

}  // namespace
}  // namespace qel
