/*
 * Computes export print measures from a font height and paints the two text blocks of a page: the
 * first page's header and the line at its bottom. DrawExportHeader hands each entry to a writer
 * that keeps the running y, so an entry's place depends only on those actually printed before it.
 * DrawPageHeaderLine places the page number first and gives the text the width that remains. Both
 * draw through the caller's painter.
 */
#include "ui/kit/DrawingPrint.h"

#include <QtCore/QString>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include "core/Translate.h"
#include "ui/kit/Drawing.h"

namespace qel {
namespace {

// The product is formed in double, so a large value cannot overflow int, and a half goes to the
// even neighbour: 40 × 58 / 32 = 72.5 gives 72.
int PrintScaled(int value, int numerator) { return RoundHalfEven(value * static_cast<double>(numerator) / 32.0); }

// Space between the header block and what follows it.
constexpr int kPrintHeaderGap = 64;

// Draws the header entries one below the other, keeping y.
class TPrintHeaderWriter {
 public:
  TPrintHeaderWriter(QPainter& painter, const QSize& page, const QMargins& margins)
      : fPainter(painter), fMargins(margins), fWidth(page.width() - margins.left() - margins.right()),
        fY(margins.top()) {}

  // An empty text leaves y and fPrinted untouched, so the next entry gets no spacing for it. With
  // margin 30, a title of height 58 ends at 88; a folder line after it starts at 88 + 24 = 112.
  void Item(const std::string& text, int height, int spacing, TAlignment alignment) {
    if (text.empty()) return;
    if (fPrinted) fY += spacing;
    fPrinted = true;
    // Starting from the painter's current font keeps the bold set by DrawExportHeader; only the
    // size changes per entry.
    QFont font = fPainter.font();
    // Qt refuses a pixel size below 1.
    font.setPixelSize(height > 0 ? height : 1);
    fPainter.setFont(font);
    const QStringList lines =
        QString::fromStdString(text).split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
      DrawTextInRect(fPainter, fMargins.left(), fY, line, fWidth, alignment);
      // y moves by the nominal height rather than the font's metrics, so the returned position
      // does not depend on the installed fonts.
      fY += height;
    }
  }

  [[nodiscard]] int Y() const noexcept { return fY; }

 private:
  QPainter& fPainter;
  const QMargins fMargins;
  const int fWidth;
  int fY;
  bool fPrinted = false;
};

}  // namespace

std::vector<std::string> TExportHeaderStrings::ToHeaderStringsList() const {
  // The list has five entries whatever is empty, so a caller can rely on the positions.
  // DrawExportHeader, by contrast, prints drive and folder information both.
  return {TitleLine, VersionInfo, ExportTimeInfo, HeaderLine,
          DriveInformation.empty() ? FolderInformation : DriveInformation};
}

int ScaledMargin(int value) { return PrintScaled(value, 25); }
int ScaledLineLength(int value) { return PrintScaled(value, 25); }
int ScaledSpacing(int value) { return PrintScaled(value, 5); }
int ScaledSmallFontHeight(int value) { return PrintScaled(value, 24); }
int ScaledTextFontHeight(int value) { return PrintScaled(value, 36); }
int ScaledTitleFontHeight(int value) { return PrintScaled(value, 58); }

int DrawExportHeader(QPainter& painter, const QSize& page, const QMargins& margins,
                     const TExportHeaderStrings& header, int fontHeight) {
  // The writer changes the painter's font for each entry; save and restore keep bold and the sizes
  // from reaching the caller's later drawing.
  painter.save();
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  TPrintHeaderWriter writer(painter, page, margins);
  writer.Item(header.TitleLine, ScaledTitleFontHeight(fontHeight), 0, TAlignment::taCenter);
  writer.Item(header.VersionInfo, ScaledSmallFontHeight(fontHeight), 2, TAlignment::taCenter);
  writer.Item(header.HeaderLine, ScaledTextFontHeight(fontHeight), 36, TAlignment::taCenter);
  writer.Item(header.DriveInformation, ScaledTextFontHeight(fontHeight), 24, TAlignment::taLeftJustify);
  writer.Item(header.FolderInformation, ScaledTextFontHeight(fontHeight), 24, TAlignment::taLeftJustify);
  painter.restore();
  return writer.Y() + kPrintHeaderGap;
}

int DrawPageHeaderLine(QPainter& painter, const QSize& page, const std::string& text, const QMargins& margins,
                       int pageNumber) {
  // The painter's current font decides the line height, so the caller selects it beforehand.
  const QFontMetrics metrics = painter.fontMetrics();
  const int lineHeight = metrics.height();
  const int y = page.height() - margins.bottom();
  int right = page.width() - margins.right();
  if (pageNumber != -1) {
    const QString pageText = QString::fromStdString(Translate("Page ")) + QString::number(pageNumber);
    const int pageWidth = metrics.horizontalAdvance(pageText);
    // Moving the right edge by the number's width is what keeps the text, drawn afterwards, from
    // running into it.
    right -= pageWidth;
    painter.drawText(QRect(right, y, pageWidth, lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     pageText);
  }
  DrawTextInRect(painter, margins.left(), y, QString::fromStdString(text), right - margins.left(),
                 TAlignment::taLeftJustify);
  return y + lineHeight;
}

}  // namespace qel
