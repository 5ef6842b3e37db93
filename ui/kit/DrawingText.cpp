/*
 * Fits text to pixel widths by measuring it with font metrics. FormatLabeledValue builds its
 * column on PadToCharWidth, which turns a count of blanks into pixels of the tool-tip font and
 * leaves the padding to PadToWidth. ShortenFileNameToWidth cuts a name in the middle, finding a
 * window to measure with when the caller gives no metrics. AssignFontProperties stands apart and
 * copies font settings one by one.
 */
#include "ui/kit/DrawingText.h"

#include <algorithm>

#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include "ui/kit/Drawing.h"

namespace qel {
namespace {

// Labelled values line up in a column this many blanks wide.
constexpr int kTextLabelColumn = 30;
const QString kTextPartSeparator = QStringLiteral(" | ");
const QString kTextEllipsis = QStringLiteral("...");

// The font of the window the user works in, else of the first window; null
// when there is no window.
const QWidget* TextMeasuringWindow() {
  if (const QWidget* const active = QApplication::activeWindow(); active != nullptr) return active;
  for (const QWidget* const window : QApplication::topLevelWidgets()) {
    if (window->isWindow()) return window;
  }
  return nullptr;
}

// The extension's length with its dot, kept within 3 … 6 characters.
qsizetype TextTailLength(const QString& name) {
  // A dot counts only behind the last slash or backslash: "dir.d/file" has no extension and gets
  // the minimum of 3, "a/b.jpeg" gets 5. The outer minimum keeps the tail within names shorter
  // than 3.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const qsizetype separator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  const qsizetype extension = dot > separator ? name.size() - dot : 0;
  return std::min(std::clamp<qsizetype>(extension, 3, 6), name.size());
}

}  // namespace

QString FormatLabeledValue(const QString& label, const QString& value) {
  const QString labelColumn = PadToCharWidth(label + QStringLiteral(" :"), kTextLabelColumn);
  if (value.contains(kTextPartSeparator, Qt::CaseInsensitive)) {
    // Empty parts are kept, so each separator in the value yields a further line. The value
    // contains the separator here, hence there are at least two parts and front() is valid.
    const QStringList parts = value.split(kTextPartSeparator, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    const QString indent = PadToCharWidth(QString(), kTextLabelColumn);
    QString result = labelColumn + parts.front() + QLatin1Char('\n');
    for (qsizetype i = 1; i < parts.size(); ++i) result += indent + parts[i] + QLatin1Char('\n');
    return result;
  }
  if (!value.isEmpty()) return labelColumn + value + QLatin1Char('\n');
  // An empty value also drops the " :", so the label stands as a line of its own.
  return label + QLatin1Char('\n');
}

QString PadToCharWidth(const QString& text, int n) {
  const QFontMetrics metrics(QToolTip::font());
  return PadToWidth(text, n * metrics.horizontalAdvance(QLatin1Char(' ')), metrics);
}

QString PadToWidth(const QString& text, int width, const QFontMetrics& metrics) {
  const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
  // A font that reports no width for a blank would lead to a division by zero below.
  if (blank <= 0) return text;
  // Dividing in double keeps the fraction for the rounding: 70 pixels missing with blanks of 4 is
  // 17.5, so 18 blanks are added and the text ends 2 pixels beyond the width.
  const int blanks = RoundHalfEven(static_cast<double>(width - metrics.horizontalAdvance(text)) / blank);
  return blanks > 0 ? text + QString(blanks, QLatin1Char(' ')) : text;
}

QString ShortenFileNameToWidth(const QString& name, int maxWidth, const QFontMetrics* metrics) {
  if (metrics == nullptr) {
    const QWidget* const window = TextMeasuringWindow();
    if (window == nullptr) return name;
    const QFontMetrics windowMetrics = window->fontMetrics();
    // The second call gets a pointer to the local metrics, which live until it returns, and so
    // does not come back here.
    return ShortenFileNameToWidth(name, maxWidth, &windowMetrics);
  }
  if (metrics->horizontalAdvance(name) <= maxWidth) return name;
  const qsizetype tailLength = TextTailLength(name);
  const QString tail = name.right(tailLength);
  QString head = name.left(name.size() - tailLength);
  // Ellipsis and tail do not change while the start is shortened, so their width is measured once.
  const int fixedWidth = metrics->horizontalAdvance(kTextEllipsis) + metrics->horizontalAdvance(tail);
  while (fixedWidth + metrics->horizontalAdvance(head) > maxWidth && head.size() > 2) head.chop(1);
  // The start keeps two characters even when that is too wide, so the result can exceed maxWidth.
  return head + kTextEllipsis + tail;
}

// Only the listed properties are carried over; others, such as letter spacing or stretch, keep the
// destination's values.
void AssignFontProperties(QFont& destination, const QFont& source) {
  destination.setFamilies(source.families());
  destination.setFixedPitch(source.fixedPitch());
  destination.setStyle(source.style());
  destination.setWeight(source.weight());
  destination.setUnderline(source.underline());
  destination.setStrikeOut(source.strikeOut());
  destination.setStyleStrategy(source.styleStrategy());
  destination.setHintingPreference(source.hintingPreference());
  // Qt reports -1 for the unit a font was not sized in, so the check picks the one that was set;
  // setting either size replaces the other.
  if (source.pointSizeF() > 0) destination.setPointSizeF(source.pointSizeF());
  else if (source.pixelSize() > 0) destination.setPixelSize(source.pixelSize());
}

}  // namespace qel
