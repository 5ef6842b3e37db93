/*
 * Keeps two lists of the same rows, one by position and one by order of adding, and derives
 * geometry, focus and selection from them. Adding, moving or deleting a row changes the lists
 * first and then lays out all rows again from the header's present widths. Header changes run the
 * same layout, so the rows never need their own record of column sizes. Deleted rows leave the
 * lists at once but are freed later by the event loop.
 */
#include "ui/filters/PatternScrollBox.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include "columns/MetaDataHelper.h"
#include "filters/CustomPattern.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {

namespace {

// Distance from the top of one row to the top of the next: the row, a margin above and below it,
// and one pixel more. The panel's height and the row positions both use it, so they stay in step.
constexpr int kRowPitch = kPatternRowHeight + 2 * kPatternRowMargin + 1;

}  // namespace

TPatternScrollBox::TPatternScrollBox(QWidget* parent) : THeaderScrollBox(parent), fMainPanel(new QWidget(&Panel())) {
  fMainPanel->setObjectName("MainPanel");
  SetFollowsPanelWidth(*fMainPanel, true);
  fMainPanel->setGeometry(0, 0, Panel().width(), kRowPitch);
  // The signal's three arguments are not needed, since the layout reads the widths from the header
  // itself.
  QObject::connect(&HeaderControl(), &QHeaderView::sectionResized, this, [this](int, int, int) { LayoutRows(); });
}

// Both lists hold plain pointers; the rows are Qt children of the main panel and are freed with
// it.
TPatternScrollBox::~TPatternScrollBox() = default;

void TPatternScrollBox::IterateThroughPatternGridPanels(const TIteratePatternsFunction& function) const {
  // Loops over a copy, so the function may add, move or delete rows. A row deleted meanwhile is
  // still visited, which works because it is freed only after control returns to the event loop.
  const std::vector<TPatternGridPanel*> rows = fVisitOrder;
  for (TPatternGridPanel* row : rows) {
    if (row != nullptr && function(*row)) return;
  }
}

void TPatternScrollBox::AddNewPanel(TPatternGridPanel& row) {
  row.setParent(fMainPanel);
  row.OnMouseDown = [this](TPatternGridPanel& clicked, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    PatternGridPanelMouseDown(clicked, button, modifiers);
  };
  row.OnEnter = [this, &row](QObject&) { PatternGridPanelEnter(row); };
  fRows.push_back(&row);
  fVisitOrder.push_back(&row);
  // Qt hides a widget that is given a new parent, so the row has to be shown again.
  row.show();
  UpdateMainPanelHeight();
  LayoutRows();
}

void TPatternScrollBox::MovePanel(TPatternGridPanel& row, int displayIndex) {
  const auto found = std::find(fRows.begin(), fRows.end(), &row);
  if (found == fRows.end()) return;
  fRows.erase(found);
  // The row is already out of the list here, so the size is the last valid position: with four
  // rows, moving one to 9 leaves three, clamps to 3 and puts it at the end.
  displayIndex = std::clamp(displayIndex, 0, static_cast<int>(fRows.size()));
  fRows.insert(fRows.begin() + displayIndex, &row);
  LayoutRows();
}

void TPatternScrollBox::DeletePanel(TPatternGridPanel& row) {
  const int index = DisplayIndexOf(row);
  if (index < 0) return;
  if (index < Count() - 1) {
    // The focus moves while the row is still listed, because both calls count from its present
    // index.
    SelectPatternEditBelow(index);
  } else {
    SelectPatternEditAbove(index);
  }
  fRows.erase(fRows.begin() + index);
  fVisitOrder.erase(std::find(fVisitOrder.begin(), fVisitOrder.end(), &row));
  // Freed once the event that asked for it has returned: the request may
  // come from inside one of the row's own handlers.
  row.hide();
  // The row lives on until its deferred deletion; without handlers its remaining events no longer
  // reach this box.
  row.OnChange = nullptr;
  row.OnEnter = nullptr;
  row.OnMouseDown = nullptr;
  row.OnKeyDown = nullptr;
  row.deleteLater();
  UpdateMainPanelHeight();
  LayoutRows();
}

void TPatternScrollBox::DeleteSelectedPanel() {
  // Holds back the layout that each DeletePanel call would run; a single one follows when all are
  // gone.
  fLayoutSuspended = true;
  std::vector<TPatternGridPanel*> rowsToDelete;
  int greatestIndex = -1;
  IterateThroughPatternGridPanels([&](TPatternGridPanel& row) {
    if (row.Selected()) {
      // Rows are collected before the first one is deleted: deleting moves the focus, and a row
      // that is entered becomes the only selected one.
      rowsToDelete.push_back(&row);
      greatestIndex = std::max(greatestIndex, DisplayIndexOf(row));
    }
    return false;
  });
  for (TPatternGridPanel* row : rowsToDelete) DeletePanel(*row);
  fLayoutSuspended = false;
  LayoutRows();
  // With five rows, deleting only row 2 selects index 2, the former row 3; deleting only row 4
  // selects min(4, 3) = 3, the new last row.
  if (greatestIndex >= 0 && Count() > 0) {
    // The row now at the lowest deleted row's position, else the last one.
    GetPatternGridPanel(std::min(greatestIndex, Count() - 1))->SetSelected(true);
  }
}

void TPatternScrollBox::DeleteEmptyPanels() {
  std::vector<TPatternGridPanel*> empty;
  IterateThroughPatternGridPanels([&](TPatternGridPanel& row) {
    if (!row.Pattern()) empty.push_back(&row);
    return false;
  });
  for (TPatternGridPanel* row : empty) DeletePanel(*row);
}

void TPatternScrollBox::ClearMainPanel() {
  const std::vector<TPatternGridPanel*> rows = fVisitOrder;
  // Both lists are emptied before the first row is hidden, so a handler that runs during the
  // hiding finds no rows here.
  fRows.clear();
  fVisitOrder.clear();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    (*it)->hide();
    (*it)->deleteLater();
  }
  UpdateMainPanelHeight();
  LayoutRows();
}

void TPatternScrollBox::SelectPatternEditAbove(int index) {
  if (index - 1 < 0) return;
  if (TPatternGridPanel* row = GetPatternGridPanel(index - 1)) row->FocusRow();
}

void TPatternScrollBox::SelectPatternEditBelow(int index) {
  if (index + 1 >= Count()) return;
  TPatternGridPanel* row = GetPatternGridPanel(index + 1);
  // A row below that is not initialized yet is passed over, and the focus stays where it is.
  if (row != nullptr && row->IsInitialized()) row->FocusRow();
}

void TPatternScrollBox::SetAllActive(bool active, bool selectedOnly) {
  IterateThroughPatternGridPanels([&](TPatternGridPanel& row) {
    if (!selectedOnly || row.Selected()) row.SetActive(active);
    return false;
  });
}

void TPatternScrollBox::SelectAllPanels(bool select) {
  IterateThroughPatternGridPanels([&](TPatternGridPanel& row) {
    row.SetSelected(select);
    return false;
  });
}

void TPatternScrollBox::EnsureVisible(const TPatternGridPanel& row) {
  const int top = row.y();
  const int bottom = top + row.height();
  QScrollBar& bar = *verticalScrollBar();
  // A row that already shows in full moves nothing. With a viewport 200 high and the bar at 0, a
  // row from 190 to 220 sets the bar to 20, just enough to show its lower edge.
  if (top < bar.value()) {
    bar.setValue(top);
  } else if (bottom > bar.value() + viewport()->height()) {
    bar.setValue(bottom - viewport()->height());
  }
}

TPatternGridPanel* TPatternScrollBox::GetPatternGridPanel(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return fRows[static_cast<std::size_t>(index)];
}

int TPatternScrollBox::DisplayIndexOf(const TPatternGridPanel& row) const {
  const auto found = std::find(fRows.begin(), fRows.end(), &row);
  return found == fRows.end() ? -1 : static_cast<int>(found - fRows.begin());
}

TPatternGridPanel* TPatternScrollBox::GetSelectedPanel() const {
  for (auto it = fRows.rbegin(); it != fRows.rend(); ++it) {
    if ((*it)->Selected()) return *it;
  }
  return nullptr;
}

// --- selection ---

void TPatternScrollBox::PatternGridPanelMouseDown(TPatternGridPanel& clicked, Qt::MouseButton button,
                                                  Qt::KeyboardModifiers modifiers) {
  const int i = DisplayIndexOf(clicked);
  if (i < 0) return;
  // Ctrl is tested before Shift, so a click with both toggles the one row.
  if (button == Qt::LeftButton && modifiers.testFlag(Qt::ControlModifier)) {
    clicked.SetSelected(!clicked.Selected());
  } else if (button == Qt::LeftButton && modifiers.testFlag(Qt::ShiftModifier)) {
    // The bounds of the selected rows other than the clicked one; they keep these start values
    // when there are none.
    int min = INT_MAX;
    int max = -1;
    for (int index = 0; index < Count(); ++index) {
      if (index != i && fRows[static_cast<std::size_t>(index)]->Selected()) {
        min = std::min(min, index);
        max = std::max(max, index);
      }
    }
    int first = 0;
    int last = 0;
    // With no other row selected max is still -1, so the range runs from the first row down to the
    // clicked one.
    if (max < i) {
      first = std::max(max, 0);
      last = i;
    } else if (i < min) {
      first = i;
      last = min;
    } else if (std::abs(i - min) < std::abs(i - max)) {
      // For a click between the outermost selected rows the range goes to the nearer one. With 1
      // and 8 selected, a click on 3 gives 1 to 3 and a click on 5 gives 5 to 8; a tie takes the
      // row further down.
      first = min;
      last = i;
    } else {
      first = i;
      last = max;
    }
    for (int index = 0; index < Count(); ++index) {
      fRows[static_cast<std::size_t>(index)]->SetSelected(index >= first && index <= last);
    }
  } else if (button == Qt::LeftButton) {
    for (TPatternGridPanel* row : fRows) row->SetSelected(row == &clicked);
  }
  // Reached for the other buttons too, although they change no selection.
  if (OnSelectionChanged) OnSelectionChanged();
  setFocus(Qt::MouseFocusReason);
}

void TPatternScrollBox::PatternGridPanelEnter(TPatternGridPanel& entered) {
  for (TPatternGridPanel* row : fRows) row->SetSelected(row == &entered);
  if (OnSelectionChanged) OnSelectionChanged();
}

// --- geometry ---

void TPatternScrollBox::UpdateMainPanelHeight() {
  // Without rows the panel keeps the height it had.
  if (fRows.empty()) return;
  fMainPanel->resize(fMainPanel->width(), kRowPitch * Count());
}

void TPatternScrollBox::LayoutRows() {
  if (fLayoutSuspended) return;
  // Rows reach across the whole panel even when the columns together are narrower.
  const int width = std::max(HeaderControl().length(), Panel().width());
  fMainPanel->resize(width, fMainPanel->height());
  for (int index = 0; index < Count(); ++index) {
    TPatternGridPanel* row = fRows[static_cast<std::size_t>(index)];
    row->setGeometry(0, index * kRowPitch + kPatternRowMargin, width, kPatternRowHeight);
    row->ResizeSubControls();
  }
  UpdateScrollRanges();
  UpdateBackgroundPanel();
}

void TPatternScrollBox::UpdateBackgroundPanel() {
  if (fLayoutSuspended) return;
  THeaderScrollBox::UpdateBackgroundPanel();
}

void TPatternScrollBox::SetColumnWidth(int column, int width) {
  if (column >= HeaderControl().count()) return;
  // Shown first, because Qt only stores a new size for a hidden section and does not apply it.
  HeaderControl().setSectionHidden(column, false);
  HeaderControl().resizeSection(column, width);
}

void TPatternScrollBox::HideColumn(int column) {
  // Qt reports size 0 for a hidden section, so hiding a column twice does nothing.
  if (column >= HeaderControl().count() || HeaderControl().sectionSize(column) == 0) return;
  HeaderControl().resizeSection(column, 0);
  HeaderControl().setSectionHidden(column, true);
}

void TPatternScrollBox::UpdateWidthOfHeaderSections(TOptionalColumns optionalColumns,
                                                    const std::vector<TShellColumnId>& targets) {
  const QFontMetrics metrics(HeaderControl().font());
  const auto text = [&](const std::string& caption) {
    return metrics.horizontalAdvance(QString::fromStdString(caption));
  };
  const auto s = [this](int value) { return ScaleValue(*this, value); };
  fHeaderSectionPadding = 18;
  if (optionalColumns.Contains(TOptionalColumn::hcActive)) {
    SetColumnWidth(kColumnActive, text("Active") + s(18));
  } else {
    HideColumn(kColumnActive);
  }
  if (optionalColumns.Contains(TOptionalColumn::hcAction)) {
    SetColumnWidth(kColumnAction, std::max(text(TCustomPattern::PatternTypeToString(TPatternType::ptyInclude)),
                                           text(TCustomPattern::PatternTypeToString(TPatternType::ptyExclude))) +
                                      s(18 + 30));
  } else {
    HideColumn(kColumnAction);
  }
  int widestTarget = 0;
  for (const TShellColumnId& target : targets) widestTarget = std::max(widestTarget, text(TMetaDataHelper::GetDisplayName(target)));
  SetColumnWidth(kColumnMatchAgainst, widestTarget + s(48));
  if (optionalColumns.Contains(TOptionalColumn::hcPatternType)) {
    int widestClass = 0;
    for (const TPatternClass kind : {TPatternClass::pcWildcard, TPatternClass::pcRegEx, TPatternClass::pcExact}) {
      widestClass = std::max(widestClass, text(TCustomPattern::PatternClassToString(kind)));
    }
    SetColumnWidth(kColumnType, widestClass + s(48));
  } else {
    HideColumn(kColumnType);
  }
  if (optionalColumns.Contains(TOptionalColumn::hcButtons)) {
    SetColumnWidth(kColumnDelete, text("Delete") + s(18));
    SetColumnWidth(kColumnAdd, text("Add") + s(18));
  } else {
    HideColumn(kColumnDelete);
    HideColumn(kColumnAdd);
  }
  // Summed only after all other columns have their widths, since the pattern column gets what they
  // leave.
  fSectionsTotalSize = 0;
  for (int column = 0; column < HeaderControl().count(); ++column) {
    if (column != kColumnPattern && !HeaderControl().isSectionHidden(column)) {
      fSectionsTotalSize += HeaderControl().sectionSize(column);
    }
  }
  fPatternMinimumWidth = s(text("Pattern") + 18 + 60);
  FitPatternColumn();
}

void TPatternScrollBox::FitPatternColumn() {
  if (HeaderControl().count() <= kColumnPattern) return;
  // With a viewport of 800 and 500 taken, the pattern column gets 300. With 750 taken and a
  // minimum of 120 it gets 120, and the columns run past the viewport.
  const int available = viewport()->width() - fSectionsTotalSize;
  SetColumnWidth(kColumnPattern, std::max(fPatternMinimumWidth, available));
}

void TPatternScrollBox::HeaderControlResize() {
  THeaderScrollBox::HeaderControlResize();
  FitPatternColumn();
  LayoutRows();
}

void TPatternScrollBox::HeaderSectionResize(int section) {
  THeaderScrollBox::HeaderSectionResize(section);
  LayoutRows();
}

}  // namespace qel
