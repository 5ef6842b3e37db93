#pragma once
// Shows a column set in a control and reads the user's changes back: a tree
// header (header column n shows the column at position n of the set's
// all-columns order; its position is the column's Order, its visibility the
// column's Visible) or a list view of dialogs. The rules are written against
// two small control interfaces, so that they hold for every control kind and
// can be checked without widgets; THeaderViewColumns adapts a QHeaderView.

#include <string>

#include "core/Exceptions.h"
#include "model/ColumnSetInterfaces.h"

namespace qel {

QEL_EXCEPTION_CLASS(ERangeError, Exception);

// The columns of a tree header. Widths are pixels of the control.
class IColumnSetHeader {
 public:
  virtual ~IColumnSetHeader() = default;
  [[nodiscard]] virtual int PixelsPerInch() const = 0;
  // Changes between these come without resize notices.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  [[nodiscard]] virtual int ColumnCount() const = 0;
  virtual void ClearColumns() = 0;
  virtual void AddColumn() = 0;
  virtual void SetText(int column, const std::string& text, const std::string& hint) = 0;
  // The caption SetText gave the column.
  [[nodiscard]] virtual std::string Text(int column) const = 0;
  virtual void SetAlignment(int column, TAlignment alignment) = 0;
  // The column's place among the header's columns, 0 leftmost.
  [[nodiscard]] virtual int Position(int column) const = 0;
  virtual void SetPosition(int column, int position) = 0;
  [[nodiscard]] virtual int Width(int column) const = 0;
  virtual void SetWidth(int column, int width) = 0;
  virtual void SetMinWidth(int column, int width) = 0;
  [[nodiscard]] virtual bool Visible(int column) const = 0;
  virtual void SetVisible(int column, bool visible) = 0;
  // A fixed column stays in place and shown.
  virtual void AddFixed(int column) = 0;
  // -1: not sorted.
  [[nodiscard]] virtual int SortColumn() const = 0;
  [[nodiscard]] virtual TSortDirection SortDirection() const = 0;
  virtual void SetSort(int column, TSortDirection direction) = 0;
  // The column that shows the tree's lines; -1 for none.
  virtual void SetMainColumn(int column) = 0;
  // The column that takes the free width of the control while it is shown;
  // -1, or while it is hidden: the last shown column. A header that leaves
  // free width free ignores it.
  virtual void SetFillColumn(int /*column*/) {}
  // Does what a left click on the column does (its owner sorts by it).
  virtual void Click(int column) = 0;
};

// The columns of a list view in dialogs; widths are pixels of the control.
class IColumnSetListView {
 public:
  virtual ~IColumnSetListView() = default;
  [[nodiscard]] virtual int PixelsPerInch() const = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  [[nodiscard]] virtual int ColumnCount() const = 0;
  virtual void ClearColumns() = 0;
  virtual void AddColumn() = 0;
  virtual void SetColumn(int column, const std::string& caption, TAlignment alignment, int width, bool visible) = 0;
  // The column id the list's owner gave the column, for reading back.
  [[nodiscard]] virtual TShellColumnId ColumnId(int column) const = 0;
  [[nodiscard]] virtual int Width(int column) const = 0;
  [[nodiscard]] virtual bool Visible(int column) const = 0;
  // -1: not sorted.
  [[nodiscard]] virtual int SortColumn() const = 0;
  virtual void SetSortColumn(int column) = 0;
  [[nodiscard]] virtual TSortDirection SortDirection() const = 0;
  virtual void Sort(const TShellColumnId& column, TSortDirection direction) = 0;
};

// The name column's least width, at 96 pixels per inch.
inline constexpr int kNameColumnMinWidth = 120;

// Cleans the set up, then gives the header one column per set column with
// the caption, alignment, position, visibility (and with applyWidths the
// width) of the set's current medium, and the screen's sort column.
void ApplyToHeader(IViewTypeColumns& columns, IColumnSetHeader& header, bool applyWidths);
// ApplyToHeader with widths, then a click on the sort column, so that the
// header's owner sorts as if the user had clicked it.
void ApplyToTree(IViewTypeColumns& columns, IColumnSetHeader& header);
// Reads widths (as 96-dpi widths), positions (as Orders) and visibility of
// the header's columns into the medium's settings (the set's current medium
// when none is given); for the screen also the sort column. Raises
// ERangeError when the header has fewer columns than the set, after the
// columns before have been read.
void ExtractColumnSettings(IViewTypeColumns& columns, const IColumnSetHeader& header);
void ExtractColumnSettings(IViewTypeColumns& columns, const IColumnSetHeader& header, TMediaType medium);

// Cleans the set up and shows the medium's settings in the list view; the
// columns it adds carry no column id.
void ApplyToListView(IViewTypeColumns& columns, IColumnSetListView& listView, TMediaType medium);
// Each list column n updates the set's column of its own column id: Order
// n, its visibility and its width. An id the set lacks raises
// EInvalidArgumentValue ("pViewType").
void ReadFromListView(IViewTypeColumns& columns, const IColumnSetListView& listView, TMediaType medium);

}  // namespace qel
