#pragma once
// A read-only text box that highlights the hits of search terms as extra
// selections, so the text itself never changes. Dragging the scroll bar's
// thumb scrolls only when it is released. The text preview and the details
// pane's snippet box use it. Main thread only.

#include <QtWidgets/QPlainTextEdit>

#include "ui/preview/PreviewHandlers.h"

namespace qel {

class THighlightableRichEdit : public QPlainTextEdit {
 public:
  explicit THighlightableRichEdit(QWidget* parent = nullptr);

  // Hits past this many are coloured only down to the bottom of the view.
  [[nodiscard]] int MaxHitsToHighlight() const noexcept { return fMaxHitsToHighlight; }
  void SetMaxHitsToHighlight(int value) noexcept { fMaxHitsToHighlight = value; }

  // Colours count characters from start.
  void SelectPos(int start, int count, const QColor& backColor, const QColor& fontColor);
  void UnselectAll();
  // Centres the position vertically.
  void ScrollTo(int pos);
  // Colours the hits of the term: every hit down to the bottom of the view,
  // and at least the first MaxHitsToHighlight + 1; the first hit's start,
  // or -1 without hits.
  int SelectString(const QString& term, const TSelectionOptions& options);

  // The number of hits coloured now.
  [[nodiscard]] int HighlightCount() const { return static_cast<int>(extraSelections().size()); }

 private:
  // The character position at the bottom of the view.
  [[nodiscard]] int BottomVisiblePosition() const;

  int fMaxHitsToHighlight = 50;
};

}  // namespace qel
