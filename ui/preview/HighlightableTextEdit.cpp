/*
 * Colours stretches of a read-only text by adding entries to the editor's list of extra
 * selections, leaving document and user selection alone. Positions are document character
 * positions, and colouring adds up over calls until UnselectAll empties the list.
 */
#include "ui/preview/HighlightableTextEdit.h"

#include <QtGui/QTextBlock>
#include <QtWidgets/QScrollBar>

#include "ui/preview/TextPreviewContent.h"

namespace qel {

THighlightableRichEdit::THighlightableRichEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Only the thumb's release scrolls: redrawing a large text per pixel of a
  // drag would stall the window.
  verticalScrollBar()->setTracking(false);
  // Has to follow setReadOnly, which sets these flags itself and would drop selection by keyboard.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void THighlightableRichEdit::SelectPos(int start, int count, const QColor& backColor, const QColor& fontColor) {
  QTextEdit::ExtraSelection selection;
  selection.cursor = QTextCursor(document());
  selection.cursor.setPosition(start);
  selection.cursor.setPosition(start + count, QTextCursor::KeepAnchor);
  selection.format.setBackground(backColor);
  selection.format.setForeground(fontColor);
  // setExtraSelections replaces the whole list, so earlier highlights survive only because the new
  // one is appended to a copy.
  QList<QTextEdit::ExtraSelection> selections = extraSelections();
  selections.append(selection);
  setExtraSelections(selections);
}

void THighlightableRichEdit::UnselectAll() { setExtraSelections({}); }

void THighlightableRichEdit::ScrollTo(int pos) {
  QTextCursor cursor(document());
  // The count includes the closing paragraph separator: "abc" gives 4 and a last position of 3, an
  // empty text gives 1 and position 0.
  cursor.setPosition(std::clamp(pos, 0, document()->characterCount() - 1));
  setTextCursor(cursor);
  centerCursor();
}

int THighlightableRichEdit::BottomVisiblePosition() const {
  return cursorForPosition(QPoint(1, viewport()->height() - 2)).position();
}

int THighlightableRichEdit::SelectString(const QString& term, const TSelectionOptions& options) {
  const int bottom = BottomVisiblePosition();
  const std::vector<TTextHit> hits = FindTextHits(toPlainText(), term, options);
  if (hits.empty()) return -1;
  QList<QTextEdit::ExtraSelection> selections = extraSelections();
  for (std::size_t index = 0; index < hits.size(); ++index) {
    const TTextHit& hit = hits[index];
    // With the limit at 50, index 51 is the first that may be left out. Stopping here relies on
    // hits sorted by start.
    if (static_cast<int>(index) > fMaxHitsToHighlight && hit.Start > bottom) break;
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(document());
    selection.cursor.setPosition(hit.Start);
    selection.cursor.setPosition(hit.Start + hit.Length, QTextCursor::KeepAnchor);
    selection.format.setBackground(options.BackColor);
    selection.format.setForeground(options.FontColor);
    selections.append(selection);
  }
  setExtraSelections(selections);
  return hits.front().Start;
}

}  // namespace qel
