/*
 * Checks padding, labelled values, shortened names and copied fonts without fixing pixel widths
 * that vary by system. Expected widths are measured with the font the code under test uses, and
 * where padding rounds to whole blanks, one blank of deviation is allowed.
 */
#include "ui/kit/DrawingText.h"

#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QToolTip>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Measures in the tool-tip font because PadToCharWidth does; another font would give another
// column.
int TextWidth(const QString& text) { return QFontMetrics(QToolTip::font()).horizontalAdvance(text); }

TEST(DrawingText, LabelledValuesLineUpInAColumnOfThirtyBlanks) {
  const int column = TextWidth(QString(30, QLatin1Char(' ')));
  const int blank = TextWidth(QStringLiteral(" "));

  EXPECT_EQ(FormatLabeledValue("Size", ""), "Size\n");

  const QString one = FormatLabeledValue("Size", "12 KB");
  ASSERT_TRUE(one.endsWith("12 KB\n"));
  EXPECT_TRUE(one.startsWith("Size :"));
  // The last 6 characters are "12 KB" and the line break, so what is left is the padded label.
  EXPECT_NEAR(TextWidth(one.left(one.size() - 6)), column, blank);

  const QStringList lines = FormatLabeledValue("Owner", "alice | bob").split('\n');
  // Each part ends with a line break, so the split yields the two lines and an empty rest.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[2], "");
  EXPECT_TRUE(lines[0].endsWith("alice"));
  EXPECT_TRUE(lines[1].endsWith("bob"));
  EXPECT_EQ(lines[1].trimmed(), "bob");
  EXPECT_NEAR(TextWidth(lines[1].left(lines[1].size() - 3)), column, blank);
}

TEST(DrawingText, PaddingAddsTheBlanksThatComeClosestAndNeverCuts) {
  const QFontMetrics metrics(QToolTip::font());
  const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
  EXPECT_EQ(PadToWidth("", 4 * blank, metrics), "    ");
  // A width smaller than the text gives a negative count of blanks, and the text comes back uncut.
  EXPECT_EQ(PadToWidth("abc", 0, metrics), "abc");
  EXPECT_EQ(PadToCharWidth("", 3), "   ");
}

TEST(DrawingText, LongFileNamesKeepTheirExtensionBehindAnEllipsis) {
  QFont font;
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  // With 60 letters against a width of 20, each case has to be shortened; the fixed pixel size
  // keeps the font independent of the screen's resolution.
  const QString stem(60, QLatin1Char('n'));
  struct TCase {
    QString Name;
    QString Tail;
  };
  // Each expected tail includes the three dots. The ".c" case shows the minimum at work: the
  // extension has two characters, so one letter of the stem joins it.
  const TCase cases[] = {
      {stem + ".jpeg", "n....jpeg"},  // the extension with its dot: five characters
      {stem + ".c", "...n.c"},        // at least three characters
      {stem, "...nnn"},               // no extension: three
      {stem + ".verylongext", "...ongext"},  // at most six
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name.toStdString());
    const int width = metrics.horizontalAdvance(QString(20, QLatin1Char('n')));
    const QString shortened = ShortenFileNameToWidth(test.Name, width, &metrics);
    EXPECT_TRUE(shortened.endsWith(test.Tail)) << shortened.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shortened), width);
  }
  EXPECT_EQ(ShortenFileNameToWidth("a.txt", 1000, &metrics), "a.txt");
  // No room at all: the start stops at two characters.
  EXPECT_EQ(ShortenFileNameToWidth(stem + ".jpeg", 1, &metrics), "nn....jpeg");
  // Without windows to measure with, the name stays.
  EXPECT_EQ(ShortenFileNameToWidth(stem + ".jpeg", 1), stem + ".jpeg");
}

TEST(DrawingText, FontPropertiesAreCopiedWithTheSizeDecidingTheHeight) {
  QFont source(QStringLiteral("DejaVu Sans"));
  source.setPointSize(15);
  source.setBold(true);
  source.setItalic(true);
  QFont destination;
  // Starting from a pixel size shows that the copied point size replaces it: pointSize() would be
  // -1 if the 40 pixels had remained.
  destination.setPixelSize(40);
  AssignFontProperties(destination, source);
  EXPECT_EQ(destination.family(), source.family());
  EXPECT_EQ(destination.pointSize(), 15);
  EXPECT_TRUE(destination.bold());
  EXPECT_TRUE(destination.italic());
}

}  // namespace
}  // namespace qel
