#pragma once
// The scrolling table of pattern rows: a header scroll box whose panel holds
// the rows stacked from top to bottom. It sizes the header columns, keeps
// the rows' controls as wide as their columns, selects rows with the mouse
// (plain, Ctrl and Shift clicks), moves the focus when rows are deleted, and
// runs operations over all rows.
//
// Rows have two orders: the display order (top to bottom) and the visiting
// order, in which rows were added. Positions, focus moves and Shift ranges
// use the first; activation, AssignTo and the copy commands the second, so a
// row inserted in the middle is still written last.

#include <functional>
#include <memory>
#include <vector>

#include "ui/filters/HeaderScrollBox.h"
#include "ui/filters/PatternManagerTypes.h"
#include "ui/filters/PatternRow.h"

namespace qel {

class TPatternScrollBox : public THeaderScrollBox {
 public:
  // True stops the visit.
  using TIteratePatternsFunction = std::function<bool(TPatternGridPanel& row)>;

  explicit TPatternScrollBox(QWidget* parent);
  ~TPatternScrollBox() override;

  [[nodiscard]] QWidget& MainPanel() const noexcept { return *fMainPanel; }

  void IterateThroughPatternGridPanels(const TIteratePatternsFunction& function) const;
  // The row goes to the end of both orders.
  void AddNewPanel(TPatternGridPanel& row);
  // Moves a row to a display position (its visiting place stays).
  void MovePanel(TPatternGridPanel& row, int displayIndex);
  // Moves the focus on (below, or above for the last row), then frees the row.
  void DeletePanel(TPatternGridPanel& row);
  void DeleteSelectedPanel();
  void DeleteEmptyPanels();
  void ClearMainPanel();
  void SelectPatternEditAbove(int index);
  void SelectPatternEditBelow(int index);
  void ActivateAllPanels() { SetAllActive(true, false); }
  void DeactivateAllPanels() { SetAllActive(false, false); }
  void ActivateSelectedPanels() { SetAllActive(true, true); }
  void SelectAllPanels(bool select);
  // Scrolls so that the whole row shows.
  void EnsureVisible(const TPatternGridPanel& row);

  [[nodiscard]] int Count() const { return static_cast<int>(fRows.size()); }
  // The row at a display position; nil past the end.
  [[nodiscard]] TPatternGridPanel* GetPatternGridPanel(int index) const;
  [[nodiscard]] int DisplayIndexOf(const TPatternGridPanel& row) const;
  // Of the selected rows the lowest one; nil when none is selected.
  [[nodiscard]] TPatternGridPanel* GetSelectedPanel() const;

  // Sizes the header columns for the columns shown and the targets offered.
  void UpdateWidthOfHeaderSections(TOptionalColumns optionalColumns, const std::vector<TShellColumnId>& targets);
  // Selection by mouse: plain, Ctrl and Shift clicks of the left button.
  void PatternGridPanelMouseDown(TPatternGridPanel& row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  // A row or its field was entered: it becomes the only selected row.
  void PatternGridPanelEnter(TPatternGridPanel& row);

  // Called after the selection changed by mouse or focus.
  std::function<void()> OnSelectionChanged;

  void UpdateBackgroundPanel() override;

 protected:
  void HeaderSectionResize(int section) override;
  void HeaderControlResize() override;

 private:
  void UpdateMainPanelHeight();
  void LayoutRows();
  void SetAllActive(bool active, bool selectedOnly);
  void SetColumnWidth(int column, int width);
  void HideColumn(int column);
  void FitPatternColumn();

  QWidget* fMainPanel;
  // Display order; the visiting order is fVisitOrder.
  std::vector<TPatternGridPanel*> fRows;
  std::vector<TPatternGridPanel*> fVisitOrder;
  int fHeaderSectionPadding = 18;
  int fSectionsTotalSize = 0;
  int fPatternMinimumWidth = 0;
  bool fLayoutSuspended = false;
};

}  // namespace qel
