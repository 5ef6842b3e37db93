#pragma once
// The rules of the styled edit, free of widgets: the mapping's parts as
// ranges of the edit's text, the visible form of that text, where each part,
// the selection overlays and the caret go, which caret position a point hits,
// which part a double click selects, how far the text scrolls to keep the
// caret in view, when the edit leaves painting to Qt, and the triple click.
// Positions are the edit's cursor positions (UTF-16 units, as QLineEdit
// counts them); x values are pixels from the start of the text.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include "query/CustomStyleSettings.h"

namespace qel {

// One part of the edit's text: Length characters from Start, in one style.
struct TCustomStyleEditPart {
  qsizetype Start = 0;
  qsizetype Length = 0;
  TCustomStyleSettings Style;
};
using TCustomStyleEditParts = std::vector<TCustomStyleEditPart>;

// The width of a piece of text in a font style, in pixels.
using TCustomStyleTextWidth = std::function<double(QStringView text, TFontStyles style)>;

// The text as it is shown: control characters as their pictures (U+2400 ...)
// and unpaired surrogates as the replacement character, each in the place of
// the character it stands for, so positions stay as they are.
[[nodiscard]] QString CustomStyleDisplayText(const QString& text);

// The mapping's parts as ranges of the text (utf8 is the text as the mapping
// got it). Nothing when the parts do not join to exactly that text. A part
// boundary inside a character moves to the character's end.
[[nodiscard]] std::optional<TCustomStyleEditParts> CustomStyleEditPartsOf(const QString& text, const std::string& utf8,
                                                                          const std::vector<TStyledTextPart>& parts);

// The caret position for a point p pixels right of the start of the text:
// before a character when p lies left of its middle less 2 px, else after
// it; the end of the text for a point past it; -1 only for a point left of
// an empty text. Characters are code points; a surrogate pair counts two.
[[nodiscard]] int CustomStyleCharIndexAt(const QString& text, const TCustomStyleEditParts& parts,
                                         const TCustomStyleTextWidth& width, double p);

// The part that holds the character at the position, as (start, length);
// (0, 0) when no part holds it (at or past the end; empty parts hold none).
struct TCustomStylePartRange {
  qsizetype Start = 0;
  qsizetype Length = 0;
  friend bool operator==(const TCustomStylePartRange&, const TCustomStylePartRange&) = default;
};
[[nodiscard]] TCustomStylePartRange CustomStylePartRange(const TCustomStyleEditParts& parts, qsizetype position);

// The selection drawn over one part, from X1 to X2.
struct TCustomStyleOverlay {
  std::size_t Part = 0;
  double X1 = 0;
  double X2 = 0;
};

struct TCustomStyleEditLayout {
  // Where each part starts, and one more entry: where the text ends.
  std::vector<double> PartX;
  // One per part that holds selected characters, in part order.
  std::vector<TCustomStyleOverlay> Overlays;
  double CaretX = 0;
};

// Lays the parts out one after another; each part that holds selected
// characters gets an overlay of its own; the caret stands at the cursor
// position (the end of the selection where the cursor is).
[[nodiscard]] TCustomStyleEditLayout LayoutCustomStyleEdit(const QString& text, const TCustomStyleEditParts& parts,
                                                           const TCustomStyleTextWidth& width, qsizetype selectionStart,
                                                           qsizetype selectionLength, qsizetype cursorPosition);

// The x at which the text starts in the visible area (2 at rest, negative
// when scrolled), given where it started before. With a caret (at caretX
// from the start of the text): a caret left of the area scrolls it to the
// left edge, one less than margin from the right edge scrolls it to margin
// inside. The text never scrolls further than its end needs, so it returns
// to rest when it fits and no emptied text starts out of view.
[[nodiscard]] double CustomStyleScrollOffset(double offset, std::optional<double> caretX, double textWidth,
                                             double visibleWidth, double margin);
inline constexpr double kCustomStyleRestOffset = 2;

// Whether Qt's own painting is used for this input language: right-to-left
// languages and Chinese, Japanese and Korean, whose input methods compose
// text in place.
[[nodiscard]] bool CustomStyleUsesNativePainting(const QLocale& inputLanguage);

// A press within 500 ms of a double click is a triple click; the press after
// that, or any later one, starts over.
class TCustomStyleTripleClick {
 public:
  using TTime = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kInterval{500};

  void DoubleClicked(TTime now) { fDoubleClick = now; }
  // Whether this press is the third click; forgets the double click.
  [[nodiscard]] bool Pressed(TTime now);

 private:
  std::optional<TTime> fDoubleClick;
};

}  // namespace qel
