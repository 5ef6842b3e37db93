/*
 * Holds the list's rows and columns in two vectors and hands out cells when a view asks. Each
 * change is announced to the attached views through the signals of QAbstractItemModel, in the
 * order Qt demands: the begin call before a vector changes, the end call after it. Check marks
 * reach SetChecked both from code and, through setData, from the user. Sort moves the rows and
 * then remaps the persistent indexes, which is how a selection follows its rows.
 */
#include "ui/kit/ListViewModel.h"

#include <algorithm>
#include <numeric>

#include "core/text/TextCompare.h"

namespace qel {
namespace {

QString ListViewModelText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

const std::string& TListViewItem::ColumnText(int column) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNoText;
  if (column <= 0) return Caption;
  const auto index = static_cast<std::size_t>(column - 1);
  return index < SubItems.size() ? SubItems[index] : kNoText;
}

TListViewExModel::TListViewExModel(QObject* parent) : QAbstractTableModel(parent) {}

// The table is flat: a valid parent is a cell, and cells have no children, so a tree view finds
// nothing to expand.
int TListViewExModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int TListViewExModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount(); }

QVariant TListViewExModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || index.column() >= ColumnCount()) return {};
  const TListViewItem& item = fItems[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return ListViewModelText(item.ColumnText(index.column()));
    case Qt::CheckStateRole:
      // An empty value, unlike Qt::Unchecked, makes the view draw no check box at all.
      if (fCheckboxes && index.column() == 0) return item.Checked ? Qt::Checked : Qt::Unchecked;
      return {};
    default:
      return {};
  }
}

bool TListViewExModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !fCheckboxes || !index.isValid() || index.column() != 0) return false;
  // Any state other than Qt::Checked, a partial one included, clears the mark. SetChecked sends
  // the change signal, so none is sent here.
  SetChecked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags TListViewExModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  // Without this flag the view would show the box but ignore clicks on it.
  if (fCheckboxes && index.isValid() && index.column() == 0) result |= Qt::ItemIsUserCheckable;
  return result;
}

QVariant TListViewExModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount()) return {};
  return ListViewModelText(fColumns[static_cast<std::size_t>(section)].Caption);
}

int TListViewExModel::AddColumn(std::string caption) {
  const int index = ColumnCount();
  beginInsertColumns({}, index, index);
  fColumns.push_back({std::move(caption), fNextColumnId++});
  endInsertColumns();
  return index;
}

int TListViewExModel::ColumnOfId(int id) const noexcept {
  // Searches by ID because an index is only a position, while the ID stays with its column.
  const auto found = std::find_if(fColumns.begin(), fColumns.end(), [id](const auto& c) { return c.ID == id; });
  return found == fColumns.end() ? -1 : static_cast<int>(found - fColumns.begin());
}

int TListViewExModel::Add(TListViewItem item) {
  const int row = Count();
  beginInsertRows({}, row, row);
  fItems.push_back(std::move(item));
  endInsertRows();
  return row;
}

void TListViewExModel::SetChecked(int row, bool checked) {
  // at() throws std::out_of_range for a row that does not exist, before anything is changed.
  auto& item = fItems.at(static_cast<std::size_t>(row));
  if (item.Checked == checked) return;
  item.Checked = checked;
  const QModelIndex cell = index(row, 0);
  emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void TListViewExModel::SetSubItems(int row, std::vector<std::string> subItems) {
  fItems.at(static_cast<std::size_t>(row)).SubItems = std::move(subItems);
  // The whole range from column 1 is reported, since a shorter vector also blanks cells that had
  // text. With a single column there is no cell to report, and surplus texts stay stored until a
  // column for them is added.
  if (ColumnCount() > 1) emit dataChanged(index(row, 1), index(row, ColumnCount() - 1));
}

void TListViewExModel::Clear() {
  // A reset makes views drop their selection and current row, as no row survives.
  beginResetModel();
  fItems.clear();
  endResetModel();
}

int TListViewExModel::FindCaption(std::string_view caption) const {
  const auto found = std::find_if(fItems.begin(), fItems.end(),
                                  [caption](const auto& item) { return SameTextLocale(item.Caption, caption); });
  return found == fItems.end() ? -1 : static_cast<int>(found - fItems.begin());
}

// Sorts row numbers first and moves the rows afterwards, so the comparison sees intact items
// throughout, and one that throws leaves the list as it was.
void TListViewExModel::Sort(const TItemCompare& compare) {
  std::vector<int> order(fItems.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return compare(fItems[static_cast<std::size_t>(a)], fItems[static_cast<std::size_t>(b)]) < 0;
  });
  // Must precede the move: on this signal views store their selection as persistent indexes, which
  // are collected further down.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The inverse of order, from old row to new. For the captions c, a, b the order is {1, 2, 0} and
  // newRowOf becomes {2, 0, 1}: c moves from row 0 to row 2.
  std::vector<int> newRowOf(order.size());
  std::vector<TListViewItem> sorted;
  sorted.reserve(fItems.size());
  for (std::size_t row = 0; row < order.size(); ++row) {
    newRowOf[static_cast<std::size_t>(order[row])] = static_cast<int>(row);
    sorted.push_back(std::move(fItems[static_cast<std::size_t>(order[row])]));
  }
  fItems = std::move(sorted);
  // Read only now, after the views have had their chance to add indexes. Both lists must match
  // entry by entry for changePersistentIndexList.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before)
    after.push_back(index(newRowOf[static_cast<std::size_t>(old.row())], old.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TListViewExModel::SetCheckboxes(bool value) {
  if (fCheckboxes == value) return;
  fCheckboxes = value;
  // An empty list has no valid cells to report, and only column 0 carries check marks.
  if (Count() > 0) emit dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::CheckStateRole});
}

}  // namespace qel
