#pragma once
// Text laid out by pixel width: labelled values in a column, texts padded
// with blanks, file names shortened in the middle, and fonts copied. GUI
// thread only.

#include <QtCore/QString>

class QFont;
class QFontMetrics;

namespace qel {

// "label :" padded to the width of 30 blanks of the tool-tip font, then the
// value and a line break; a value whose parts are joined by " | " gives one
// line per part, the later ones indented by the same width; an empty value
// gives the label and a line break.
[[nodiscard]] QString FormatLabeledValue(const QString& label, const QString& value);

// The text padded with blanks to the width of n blanks of the tool-tip font.
[[nodiscard]] QString PadToCharWidth(const QString& text, int n);
// The text followed by Round((width - text width) / blank width) blanks in
// the font measured; none when that is not positive.
[[nodiscard]] QString PadToWidth(const QString& text, int width, const QFontMetrics& metrics);

// The file name when it fits the width; otherwise its start, "..." and its
// last 3 to 6 characters (the extension with its dot, within those bounds),
// the start shortened until it fits or is 2 characters long. Without
// metrics, the font of the active window (else of the first window) is
// measured, and with no window the name is returned as it stands.
[[nodiscard]] QString ShortenFileNameToWidth(const QString& name, int maxWidth,
                                             const QFontMetrics* metrics = nullptr);

// Copies family, pitch, style, weight, quality and size of the source font
// to the destination; the size is set last (point size when the source has
// one, else pixel size), so it decides the height. Colours live in a
// widget's palette, not in the font.
void AssignFontProperties(QFont& destination, const QFont& source);

}  // namespace qel
