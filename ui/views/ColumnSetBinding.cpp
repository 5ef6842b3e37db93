/*
 * Copies captions, widths, places, visibility and sorting between a column set and a header or
 * list view, in both directions. Column numbers are indexes in the set's own order, which the
 * mapper turns into column ids and back, while the place on screen travels separately as each
 * column's Order. Applying cleans the set first, brings the control to the same number of columns
 * and then fills them between BeginUpdate and EndUpdate. Reading back writes into the settings of
 * one medium and ends by invalidating the set's order. The sort column is written back only for
 * the screen.
 */
#include "ui/views/ColumnSetBinding.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "columns/ViewTypes.h"

namespace qel {

namespace {

// The cast asks the object itself whether it can be cleaned up; a set that does not implement
// ISanitize is left as it is.
void ColumnSetSanitize(IViewTypeColumns& columns) {
  if (auto* const sanitize = dynamic_cast<ISanitize*>(&columns)) sanitize->Sanitize();
}

std::shared_ptr<IUIListViewTypeColumnsMapper> ColumnSetMapper(IViewTypeColumns& columns) {
  return columns.AsColumnsMapper();
}

// Positions are given leftmost first: each move then leaves the columns
// placed before it where they are.
void ColumnSetApplyPositions(IColumnSetHeader& header, const std::vector<int>& orders) {
  // Column indexes sorted by their wanted place. Orders {1, 0, 2, 3} give the sequence 1, 0, 2, 3,
  // so column 1 is moved to place 0 first and then column 0 to place 1.
  std::vector<int> columns(orders.size());
  std::iota(columns.begin(), columns.end(), 0);
  // A stable sort keeps columns with equal Orders in index order, so the result does not vary.
  std::stable_sort(columns.begin(), columns.end(), [&](int left, int right) {
    return orders[static_cast<std::size_t>(left)] < orders[static_cast<std::size_t>(right)];
  });
  // Orders outside the header are pulled to its ends: with four columns, 9 becomes 3 and -1
  // becomes 0.
  const int last = static_cast<int>(orders.size()) - 1;
  for (const int column : columns)
    header.SetPosition(column, std::clamp(orders[static_cast<std::size_t>(column)], 0, std::max(last, 0)));
}

// A negative sortColumn stores "no sorting". Otherwise the index is turned into a column id, so
// the stored choice does not depend on the column's index.
void ColumnSetStoreSort(IViewTypeColumns& columns, int sortColumn, TSortDirection direction) {
  TSortOptions options = TSortOptions::NoSort();
  if (sortColumn >= 0) {
    options.Column = ColumnSetMapper(columns)->GetColumnIdByIndex(sortColumn);
    options.SortDirection = direction;
    options.NoSorting = false;
  }
  columns.SetSortOptions(TMediaType::cmScreen, options);
}

// The folder path has the longest texts, the ones most often cut: it takes
// the free width, in whichever form is shown.
int ColumnSetFillColumn(IViewTypeColumns& columns, IUIListViewTypeColumnsMapper& mapper, TMediaType medium) {
  // Remembers the first path column that exists but is hidden. It is returned only when no path
  // column is visible, and stays -1 when the set has neither.
  int fallback = -1;
  for (const TViewType viewType : {TViewType::vt_DisplayPathWithoutName, TViewType::vt_DisplayPath}) {
    const TShellColumnId id = TViewTypeHelper::ToMetaData(viewType);
    const int column = mapper.GetIndexOfColumnId(id, false);
    IColumnPtr found;
    if (column < 0 || !columns.TryGetValue(id, found) || !found) continue;
    // A visible column wins over an earlier hidden one: if the path without name is hidden and the
    // full path is shown, the full path's index is returned.
    if (found->GetSettings(medium)->GetVisible()) return column;
    if (fallback < 0) fallback = column;
  }
  return fallback;
}

}  // namespace

void ApplyToHeader(IViewTypeColumns& columns, IColumnSetHeader& header, bool applyWidths) {
  // Must come first, because the mapper, the count and the indexes used below have to describe the
  // cleaned set.
  ColumnSetSanitize(columns);
  const auto mapper = ColumnSetMapper(columns);
  const TMediaType medium = mapper->GetCurrentMediaType();
  // Read before the columns can be cleared, since the last sort case below needs the sort the
  // header had on entry.
  const int previousSortColumn = header.SortColumn();
  const TSortDirection previousDirection = header.SortDirection();
  const TShellColumnId nameColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  const int pixelsPerInch = header.PixelsPerInch();

  header.BeginUpdate();
  try {
    const int count = columns.GetCount();
    // Surplus columns cause a full rebuild, while missing ones are just appended. For a set of
    // four, a header of seven is emptied and gets four new columns; a header of one gets three
    // more.
    if (count < header.ColumnCount()) header.ClearColumns();
    while (header.ColumnCount() < count) header.AddColumn();
    // Orders are only collected here and applied after the loop, once all columns exist and all
    // wanted places are known.
    std::vector<int> orders;
    int n = 0;
    for (const IColumnPtr& column : columns) {
      const auto settings = column->GetSettings(medium);
      const std::string caption = column->GetCaption();
      header.SetText(n, caption, caption);
      header.SetAlignment(n, column->GetAlignment());
      // The least width grows with the resolution: 120 at 144 pixels per inch gives 180 pixels.
      if (column->GetMetaData() == nameColumn)
        header.SetMinWidth(n, static_cast<int>(std::nearbyint(kNameColumnMinWidth * pixelsPerInch / 96.0)));
      if (settings->GetFixed()) header.AddFixed(n);
      if (applyWidths) header.SetWidth(n, settings->GetScaledWidth(pixelsPerInch));
      header.SetVisible(n, settings->GetVisible());
      orders.push_back(settings->GetOrder());
      ++n;
    }
    ColumnSetApplyPositions(header, orders);
  } catch (...) {
    // Balances BeginUpdate before the exception travels on; otherwise the header would stay in its
    // update state.
    header.EndUpdate();
    throw;
  }
  header.EndUpdate();

  // Three cases: sorting switched off gives -1, a named column gives its index, and options that
  // say neither keep the header's previous sort. That previous index is clamped, so 7 in a header
  // of five columns becomes 4.
  const TSortOptions sort = columns.GetSortOptions(TMediaType::cmScreen);
  if (sort.NoSorting)
    header.SetSort(-1, header.SortDirection());
  else if (sort.IsSorted())
    header.SetSort(mapper->GetIndexOfColumnId(sort.Column, false), sort.SortDirection);
  else
    header.SetSort(std::clamp(previousSortColumn, -1, header.ColumnCount() - 1), previousDirection);
  header.SetMainColumn(mapper->GetIndexOfColumnId(nameColumn, false));
  header.SetFillColumn(ColumnSetFillColumn(columns, *mapper, medium));
}

void ApplyToTree(IViewTypeColumns& columns, IColumnSetHeader& header) {
  ApplyToHeader(columns, header, true);
  // Uses the sort column ApplyToHeader has just set. When nothing is sorted this is -1, so Click
  // has to accept that value.
  header.Click(header.SortColumn());
}

void ExtractColumnSettings(IViewTypeColumns& columns, const IColumnSetHeader& header) {
  ExtractColumnSettings(columns, header, ColumnSetMapper(columns)->GetCurrentMediaType());
}

void ExtractColumnSettings(IViewTypeColumns& columns, const IColumnSetHeader& header, TMediaType medium) {
  const int pixelsPerInch = header.PixelsPerInch();
  int n = 0;
  for (const IColumnPtr& column : columns) {
    if (n >= header.ColumnCount()) {
      // The columns read so far already have new Orders, so the set's order is invalidated on this
      // way out too.
      columns.InvalidateOrder();
      throw ERangeError(dynamic_cast<const TObject&>(columns).ClassName() +
                        ".ExtractColumnSettings(): lColumnIndex ( " + std::to_string(n) +
                        ") is larger than pListColumns.Count: " + std::to_string(header.ColumnCount()));
    }
    const auto settings = column->GetSettings(medium);
    // The reverse of the scaling in ApplyToHeader: 150 pixels at 144 pixels per inch are stored as
    // 100.
    settings->SetScaledWidth(header.Width(n), pixelsPerInch);
    settings->SetOrder(header.Position(n));
    settings->SetVisible(header.Visible(n));
    ++n;
  }
  if (medium == TMediaType::cmScreen) ColumnSetStoreSort(columns, header.SortColumn(), header.SortDirection());
  columns.InvalidateOrder();
}

void ApplyToListView(IViewTypeColumns& columns, IColumnSetListView& listView, TMediaType medium) {
  ColumnSetSanitize(columns);
  const auto mapper = ColumnSetMapper(columns);
  const int pixelsPerInch = listView.PixelsPerInch();
  listView.BeginUpdate();
  try {
    const int count = columns.GetCount();
    if (count < listView.ColumnCount()) listView.ClearColumns();
    while (listView.ColumnCount() < count) listView.AddColumn();
    for (int n = 0; n < count; ++n) {
      // Goes from index to id to column, so list column n shows the set's column n. Orders are not
      // applied here.
      const auto column = columns.GetColumn(mapper->GetColumnIdByIndex(n));
      const auto settings = column->GetSettings(medium);
      listView.SetColumn(n, column->GetCaption(), column->GetAlignment(), settings->GetScaledWidth(pixelsPerInch),
                         settings->GetVisible());
    }
  } catch (...) {
    listView.EndUpdate();
    throw;
  }
  listView.EndUpdate();

  // Options that neither forbid sorting nor name a column leave the list's present sort untouched.
  const TSortOptions sort = columns.GetSortOptions(medium);
  if (sort.NoSorting)
    listView.SetSortColumn(-1);
  else if (sort.IsSorted())
    listView.Sort(sort.Column, sort.SortDirection);
}

void ReadFromListView(IViewTypeColumns& columns, const IColumnSetListView& listView, TMediaType medium) {
  const int pixelsPerInch = listView.PixelsPerInch();
  for (int n = 0; n < listView.ColumnCount(); ++n) {
    // The id decides which column is updated, so the list's columns may stand in another sequence
    // than the set's. The list's owner must have assigned the ids before this runs.
    const auto settings = columns.GetColumn(listView.ColumnId(n))->GetSettings(medium);
    settings->SetOrder(n);
    settings->SetVisible(listView.Visible(n));
    settings->SetScaledWidth(listView.Width(n), pixelsPerInch);
  }
  if (medium == TMediaType::cmScreen) ColumnSetStoreSort(columns, listView.SortColumn(), listView.SortDirection());
  columns.InvalidateOrder();
}

}  // namespace qel
