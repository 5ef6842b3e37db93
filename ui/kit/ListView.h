#pragma once
// The program's report-style list for small lists outside the result views
// (the pattern managers' lists): a QTreeView without branches over a
// TListViewExModel. A click on a column header sorts by it, first
// ascending, then alternating, with the sort arrow in the header; rows
// compare as dates, numbers with units (sizes in bytes) or texts
// (ListViewCompare.h) unless an OnCompare handler decides. A right click on
// the header opens a menu that hides and shows columns; an empty list shows
// a grey message; a cut cell shows its full text as tooltip; Add skips
// captions already listed unless duplicates are allowed; Ctrl+A selects all
// rows of a multi-selection list (the view's own key). With AutoSaveSettings the sort state and the
// column widths are read from the registry once after construction (when
// the event loop runs next, so the owner has added the columns and named
// the list) and written when the list goes, under
// "Software\QEL Software\<title>\<object name>".
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QTreeView>

#include "ui/kit/ListViewCompare.h"
#include "ui/kit/ListViewModel.h"

class QMenu;

namespace qel {

class TRegIniFile;

// Per column: the width to restore and whether the header menu has hidden it.
struct TColumnExInfo {
  int Width = 0;
  bool Visible = true;
};

class TListViewEx : public QTreeView {
 public:
  using TSortDirection = listview::TSortDirection;
  // Both comparisons return a negative number, 0 or a positive one; data is
  // the sort column.
  using TCompareEvent = std::function<int(const TListViewItem& a, const TListViewItem& b, int data)>;
  using TSortProc = TCompareEvent;
  using TColumnResizeEvent = std::function<void(TListViewEx& sender, int columnIndex, int columnWidth)>;

  explicit TListViewEx(QWidget* parent = nullptr);
  ~TListViewEx() override;

  [[nodiscard]] TListViewExModel& Items() const noexcept { return *fModel; }

  // ---- Columns. A width of 0 is a hidden column.
  int AddColumn(std::string caption, int width);
  [[nodiscard]] int ColumnWidth(int index) const;
  void SetColumnWidth(int index, int width);

  // ---- Rows.
  // Without AllowDuplicates a caption already listed (ignoring case) is not
  // added again; either way the row gets the check mark and its index comes back.
  int Add(const std::string& caption, bool checked);
  void Add(const std::vector<std::string>& captions, bool checked);
  void CheckAll();
  void UncheckAll();
  [[nodiscard]] bool AllowDuplicates() const noexcept { return fAllowDuplicates; }
  void SetAllowDuplicates(bool value) noexcept { fAllowDuplicates = value; }

  // ---- Sorting.
  [[nodiscard]] TSortDirection SortDirection() const noexcept { return fSortDirection; }
  void SetSortDirection(TSortDirection value);
  // -1: no sort column.
  [[nodiscard]] int SortColumn() const noexcept { return fSortColumn; }
  void SetSortColumn(int value);
  // Sort again whenever column or direction changes.
  [[nodiscard]] bool AutoResort() const noexcept { return fAutoResort; }
  void SetAutoResort(bool value) noexcept { fAutoResort = value; }
  // Sorts with the last comparison given to CustomSort (DefaultCompare at
  // first), or with DefaultCompare while an OnCompare handler is set.
  void Resort();
  // Sorts with the comparison, which Resort uses from then on; an empty one
  // sorts with the comparison in use.
  void CustomSort(TSortProc sortProc, int data);
  // The handler's verdict, else the texts of the sort column compared as
  // CompareListTexts does; negated for a descending sort.
  [[nodiscard]] int DefaultCompare(const TListViewItem& a, const TListViewItem& b, int data) const;
  // A click on the header of the column: the column becomes the sort
  // column, descending when it was sorted ascending, else ascending.
  void ColumnClick(int column);
  TCompareEvent OnCompare;
  std::function<void(int column)> OnColumnClick;
  // While the user drags a column's divider: the column and its new width.
  TColumnResizeEvent OnColumnResize;

  // ---- The header menu: one checked entry per shown column.
  // Builds the menu (replacing the one before) and opens it at the point.
  QMenu& ShowColumnMenu(const QPoint& globalPosition);
  // An entry of the menu was chosen: a shown column is hidden, a hidden one
  // comes back at its remembered width, else at the width of its caption.
  void ColumnMenuClick(const QAction& entry);
  // False for a column (by ID) that the header menu has hidden.
  [[nodiscard]] bool IsColumnVisible(int columnId) const;

  // ---- Empty list: the grey text shown while there are no rows.
  [[nodiscard]] const std::string& EmptyListMessage() const noexcept { return fEmptyListMessage; }
  void SetEmptyListMessage(std::string value);

  // ---- The full text of a cell that is cut, as its tooltip.
  [[nodiscard]] bool ShowLongLineToolTip() const noexcept { return fShowLongLineToolTip; }
  void SetShowLongLineToolTip(bool value) noexcept { fShowLongLineToolTip = value; }
  // The cell's text when it is wider than the cell and the tooltip is on; else empty.
  [[nodiscard]] QString LongLineToolTip(const QModelIndex& cell) const;

  // ---- Settings in the registry.
  [[nodiscard]] bool AutoSaveSettings() const noexcept { return fAutoSaveSettings; }
  void SetAutoSaveSettings(bool value) noexcept { fAutoSaveSettings = value; }
  // "Software\QEL Software\<application title>\<object name>"; empty for a
  // list without object name, which keeps no settings.
  [[nodiscard]] std::string SettingsKey() const;
  // Reads "SortColumn", "SortOrder" and each "ListColumn<n>\Width"; a value
  // that is missing or no usable number leaves the current one.
  void LoadSettings();
  void SaveSettings();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void UpdateSortArrow();
  // Opens the settings key once and keeps it; nullptr without a key.
  TRegIniFile* SettingsFile();

  TListViewExModel* fModel;  // a child
  std::string fEmptyListMessage;
  TSortDirection fSortDirection = TSortDirection::sdNone;
  int fSortColumn = -1;
  bool fAutoResort = true;
  bool fAutoSaveSettings = false;
  bool fAllowDuplicates = false;
  bool fShowLongLineToolTip = true;
  std::unique_ptr<TRegIniFile> fRegIniFile;
  TSortProc fCurrentSortProc;
  QPointer<QMenu> fColumnHeaderMenu;  // a child
  // By column ID: the last width seen while the column was shown.
  std::map<int, TColumnExInfo> fColumnsWidth;
};

}  // namespace qel
