/*
 * Converts between the byte ranges of a style mapping, the cursor positions of the edit and
 * pixels. The ranges CustomStyleEditPartsOf builds run in text order without gaps, and the hit
 * test, the part lookup and the layout rely on that. Pixel widths come from the caller's width
 * function, so hit testing and layout agree only when both get the same one. The layout's CaretX
 * and last PartX entry are measured from the text start, which is the form CustomStyleScrollOffset
 * takes. The double click time is the only state kept between calls.
 */
#include "ui/kit/CustomStyleEditLayout.h"

#include <algorithm>
#include <string_view>

namespace qel {
namespace {

// The number of bytes of the UTF-8 sequence that starts with this byte; a
// byte that starts none counts as one.
std::size_t CustomStyleUtf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xC0 && lead < 0xE0) return 2;
  // Continuation bytes end up here too; a result of at least 1 keeps the loop over the bytes
  // advancing.
  return 1;
}

// Code points take one position, a surrogate pair two.
qsizetype CustomStyleCharLength(QStringView text, qsizetype at) {
  return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

// The result is a view into text, so text must outlive it.
QStringView CustomStylePartText(const QString& text, const TCustomStyleEditPart& part) {
  return QStringView(text).mid(part.Start, part.Length);
}

}  // namespace

QString CustomStyleDisplayText(const QString& text) {
  QString shown = text;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const char16_t c = shown[i].unicode();
    if (c < 0x20) {
      shown[i] = QChar(char16_t(0x2400 + c));
    } else if (c == 0x7F) {
      shown[i] = QChar(char16_t(0x2421));
    } else if (QChar::isHighSurrogate(c) && i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) {
      // Steps over the low half of a valid pair, which would otherwise be taken for an unpaired
      // one in the next round.
      ++i;
    } else if (QChar::isSurrogate(c)) {
      shown[i] = QChar::ReplacementCharacter;
    }
  }
  return shown;
}

std::optional<TCustomStyleEditParts> CustomStyleEditPartsOf(const QString& text, const std::string& utf8,
                                                            const std::vector<TStyledTextPart>& parts) {
  std::size_t joined = 0;
  for (const auto& [partText, style] : parts) {
    // joined never exceeds utf8.size(), so the subtraction cannot wrap and substr stays in range.
    if (partText.size() > utf8.size() - joined || std::string_view(utf8).substr(joined, partText.size()) != partText)
      return std::nullopt;
    joined += partText.size();
  }
  if (joined != utf8.size()) return std::nullopt;

  TCustomStyleEditParts result;
  result.reserve(parts.size());
  std::size_t byte = 0;
  std::size_t partEnd = 0;
  qsizetype position = 0;
  for (const auto& [partText, style] : parts) {
    partEnd += partText.size();
    const qsizetype start = position;
    // byte carries over between parts and may already lie past partEnd when the previous part
    // ended inside a character. With "Üb" cut after its first byte, the first part takes both
    // bytes of "Ü" (0+1) and the second only "b" (1+1).
    while (byte < partEnd) {
      const std::size_t length = CustomStyleUtf8Length(static_cast<unsigned char>(utf8[byte]));
      position += length == 4 ? 2 : 1;
      byte += length;
    }
    result.push_back({start, position - start, style});
  }
  // The text's own encoding always matches; anything else is not drawn.
  if (position != text.size()) return std::nullopt;
  return result;
}

int CustomStyleCharIndexAt(const QString& text, const TCustomStyleEditParts& parts, const TCustomStyleTextWidth& width,
                           double p) {
  if (p < 0) return text.isEmpty() ? -1 : 0;
  double w = 0;
  qsizetype n = 0;
  for (const TCustomStyleEditPart& part : parts) {
    const QStringView partText = CustomStylePartText(text, part);
    // A part wholly left of the point needs no walk through its characters.
    const double partWidth = width(partText, part.Style.FontStyle);
    // A point exactly on a boundary goes on to the next part; empty parts are passed here as well.
    if (w + partWidth <= p) {
      w += partWidth;
      n = part.Start + part.Length;
      continue;
    }
    for (qsizetype i = 0; i < partText.size();) {
      const qsizetype length = CustomStyleCharLength(partText, i);
      const double charWidth = width(partText.mid(i, length), part.Style.FontStyle);
      // With 10 px characters the second one spans 10 to 20 and splits at 10 + 5 - 2 = 13: p =
      // 12.9 gives the position before it, 13 the one after.
      if (w + charWidth > p)
        return static_cast<int>(w + charWidth / 2 - 2 > p ? part.Start + i : part.Start + i + length);
      w += charWidth;
      i += length;
    }
    // Reached when the characters measured singly add up to less than the whole part, as kerning
    // can cause; the point then counts as past this part.
    n = part.Start + part.Length;
  }
  return p >= w ? static_cast<int>(n) : -1;
}

TCustomStylePartRange CustomStylePartRange(const TCustomStyleEditParts& parts, qsizetype position) {
  for (const TCustomStyleEditPart& part : parts)
    if (part.Start <= position && position < part.Start + part.Length) return {part.Start, part.Length};
  return {};
}

TCustomStyleEditLayout LayoutCustomStyleEdit(const QString& text, const TCustomStyleEditParts& parts,
                                             const TCustomStyleTextWidth& width, qsizetype selectionStart,
                                             qsizetype selectionLength, qsizetype cursorPosition) {
  TCustomStyleEditLayout layout;
  layout.PartX.reserve(parts.size() + 1);
  double x = 0;
  for (const TCustomStyleEditPart& part : parts) {
    layout.PartX.push_back(x);
    x += width(CustomStylePartText(text, part), part.Style.FontStyle);
  }
  layout.PartX.push_back(x);
  // Stays the end of the text unless a part below holds the cursor.
  layout.CaretX = x;

  const QStringView all(text);
  const qsizetype selectionEnd = selectionStart + std::max<qsizetype>(selectionLength, 0);
  bool caretPlaced = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const TCustomStyleEditPart& part = parts[i];
    const qsizetype partEnd = part.Start + part.Length;
    const qsizetype from = std::max(selectionStart, part.Start);
    const qsizetype to = std::min(selectionEnd, partEnd);
    // Without a selection (start -1, length 0) to is -1 and no part passes. Selecting 3 to 10 over
    // a first part 0+5 gives 3 to 5 there.
    if (from < to) {
      const double x1 = layout.PartX[i] + width(all.mid(part.Start, from - part.Start), part.Style.FontStyle);
      layout.Overlays.push_back({i, x1, x1 + width(all.mid(from, to - from), part.Style.FontStyle)});
    }
    if (!caretPlaced && part.Length > 0 && part.Start <= cursorPosition && cursorPosition < partEnd) {
      layout.CaretX =
          layout.PartX[i] + width(all.mid(part.Start, cursorPosition - part.Start), part.Style.FontStyle);
      caretPlaced = true;
    }
  }
  return layout;
}

double CustomStyleScrollOffset(double offset, std::optional<double> caretX, double textWidth, double visibleWidth,
                               double margin) {
  if (caretX) {
    const double client = offset + *caretX;
    // Offset -53 with the caret at 160, 100 px visible and margin 3: client is 107, so the offset
    // drops by 10 to -63 and the caret lands at 97.
    if (client < 0) offset -= client;
    else if (client >= visibleWidth - margin) offset -= client + margin - visibleWidth;
  }
  offset = std::max(offset, visibleWidth - margin - textWidth);
  // Must come after the lower bound, which exceeds the rest offset for short text: a width of 60
  // in the same area gives 37, cut here to 2.
  return std::min(offset, kCustomStyleRestOffset);
}

bool CustomStyleUsesNativePainting(const QLocale& inputLanguage) {
  switch (inputLanguage.language()) {
    case QLocale::Chinese:
    case QLocale::Japanese:
    case QLocale::Korean:
      return true;
    default:
      return inputLanguage.textDirection() == Qt::RightToLeft;
  }
}

bool TCustomStyleTripleClick::Pressed(TTime now) {
  const bool triple = fDoubleClick && now - *fDoubleClick < kInterval;
  // Cleared whatever the outcome, so a late press also uses up the double click; triple has to be
  // worked out first.
  fDoubleClick.reset();
  return triple;
}

}  // namespace qel
