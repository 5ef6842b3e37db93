/*
 * Owns the rows and columns of a shell list and presents them to Qt as a flat table. Each row
 * change passes through ChangingRows, which invalidates the row numbers and, between BeginUpdate
 * and EndUpdate, opens a single model reset in place of separate insert and remove signals; the
 * outermost EndUpdate closes it. Beside the item vector stand two lookup tables, from tag to item
 * and from item to row, the second rebuilt only when asked for. Renames and check marks that
 * arrive through setData are handed to the view, which applies its own rules.
 */
#include "shell/controls/ShellListModel.h"

#include <algorithm>
#include <string>

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>

#include "core/Exceptions.h"
#include "shell/controls/BaseShellListView.h"

namespace qel {
namespace {

QString ShellListModelText(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

Qt::Alignment ShellListModelAlignment(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter:
      return Qt::AlignCenter;
    case TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Unused and disabled states also come out as unchecked; what sets them apart is that flags does
// not make them user-checkable.
Qt::CheckState ShellListModelCheckState(TQelSelectionState state) {
  switch (state) {
    case TQelSelectionState::ssChecked:
      return Qt::Checked;
    case TQelSelectionState::ssGrayed:
      return Qt::PartiallyChecked;
    default:
      return Qt::Unchecked;
  }
}

}  // namespace

// The view is also the QObject parent, so the model is destroyed with it and the reference stays
// usable for the model's life.
TQelShellListModel::TQelShellListModel(TQelBaseShellListView& view) : QAbstractTableModel(&view), fView(view) {}

TQelShellListModel::~TQelShellListModel() = default;

int TQelShellListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int TQelShellListModel::columnCount(const QModelIndex& parent) const {
  // The icon and list modes show the first column even without columns.
  return parent.isValid() ? 0 : std::max(fColumns.Count(), 1);
}

QVariant TQelShellListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || index.column() >= columnCount()) return {};
  auto& item = *fItems[static_cast<std::size_t>(index.row())];
  const int subItemIndex = fColumns.IsEmpty() ? -1 : fColumns[index.column()].SubItemIndex;
  if (role == Qt::ToolTipRole) {
    // A list may give its items hints of their own.
    QVariant hint = fView.ItemHint(item, index.column());
    if (hint.isValid()) return hint;
  }
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: {
      if (subItemIndex < 0) return ShellListModelText(item.GetCaption());
      const auto& subItems = item.GetSubItems();
      // A row may hold fewer texts than there are columns, for instance before its details are
      // loaded. With two texts, index 2 gives an empty cell instead of reading past the end.
      if (static_cast<std::size_t>(subItemIndex) >= subItems.size()) return QString();
      return ShellListModelText(subItems[static_cast<std::size_t>(subItemIndex)]);
    }
    case Qt::CheckStateRole:
      // Qt draws a check box wherever this role has a value, even an unchecked one. The empty
      // variant is what keeps the box away.
      if (index.column() != 0 || !fView.Checkboxes() || item.StateIndex() < 0) return {};
      return ShellListModelCheckState(item.GetCheckState());
    case kStateIndexRole:
      return index.column() == 0 && fView.Checkboxes() ? item.StateIndex() : -1;
    case Qt::DecorationRole:
      return fView.ItemDecoration(item, index.column());
    case Qt::ForegroundRole:
      return item.TextColor().isValid() ? QVariant(item.TextColor()) : QVariant();
    case Qt::FontRole: {
      if (item.TextStyle().Empty()) return {};
      // Starts from the view's font, so family and size follow the view and only the four style
      // marks come from the item.
      QFont font = fView.font();
      font.setBold(item.TextStyle().Contains(TFontStyle::fsBold));
      font.setItalic(item.TextStyle().Contains(TFontStyle::fsItalic));
      font.setUnderline(item.TextStyle().Contains(TFontStyle::fsUnderline));
      font.setStrikeOut(item.TextStyle().Contains(TFontStyle::fsStrikeOut));
      return font;
    }
    case Qt::BackgroundRole: {
      // The item a drag is over.
      if (fView.fDropItemTag == 0 || item.Tag() != fView.fDropItemTag) return {};
      QColor highlight = fView.palette().color(QPalette::Highlight);
      highlight.setAlpha(96);
      return highlight;
    }
    case Qt::TextAlignmentRole:
      // Only the report view aligns by column; elsewhere the delegate keeps its default.
      return fColumns.IsEmpty() || fView.ViewStyle() != TQelViewStyle::vsReport
                 ? QVariant()
                 : QVariant(ShellListModelAlignment(fColumns[index.column()].Alignment));
    default:
      return {};
  }
}

// The result true means that the request was passed to the view or was already met. It does not
// say that a rename succeeded.
bool TQelShellListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The caption editor closed with a text: the view renames the item.
  if (role == Qt::EditRole && index.isValid() && index.column() == 0 && index.row() < Count()) {
    fView.Edit(*fItems[static_cast<std::size_t>(index.row())], value.toString().toStdString());
    return true;
  }
  // Check marks set from outside the view's own mouse and key handling
  // (accessibility) follow the same rules as a toggle.
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= Count() || !fView.Checkboxes()) return false;
  auto& item = *fItems[static_cast<std::size_t>(index.row())];
  // A partial mark counts as checked, since only Qt::Unchecked is zero.
  const bool wanted = value.toInt() != Qt::Unchecked;
  // ToggleItem flips the state, so calling it for an item already in the wanted state would turn
  // it the wrong way.
  if (item.GetChecked() == wanted) return true;
  fView.ToggleItem(index.row());
  return true;
}

Qt::ItemFlags TQelShellListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (index.column() == 0 && index.row() < Count() && fView.CanEdit(*fItems[static_cast<std::size_t>(index.row())]))
    result |= Qt::ItemIsEditable;
  if (index.column() == 0 && fView.Checkboxes() && index.row() < Count()) {
    const auto state = fItems[static_cast<std::size_t>(index.row())]->GetCheckState();
    if (state != TQelSelectionState::ssUnused && state != TQelSelectionState::ssDisabled)
      result |= Qt::ItemIsUserCheckable;
  }
  return result;
}

QVariant TQelShellListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= fColumns.Count()) return {};
  if (role == Qt::DisplayRole) return ShellListModelText(fColumns[section].Caption);
  if (role == Qt::TextAlignmentRole) return QVariant(ShellListModelAlignment(fColumns[section].Alignment));
  return {};
}

TQelCheckableListItem& TQelShellListModel::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EArgumentOutOfRangeException("Item " + std::to_string(index) + " of a list of " + std::to_string(Count()));
  return *fItems[static_cast<std::size_t>(index)];
}

namespace {

// Grows the table only: a smaller request would shrink it.
template <class TMap>
void ShellListModelReserve(TMap& map, std::size_t count) {
  // With 1000 buckets and a load factor of 1, a request for 500 is skipped and one for 1500 goes
  // through.
  if (static_cast<double>(count) > static_cast<double>(map.bucket_count()) * map.max_load_factor()) map.reserve(count);
}

}  // namespace

void TQelShellListModel::Reserve(std::size_t count) {
  fItems.reserve(count);
  ShellListModelReserve(fItemOfTag, count);
  // When the rows are not numbered this table is about to be rebuilt anyway, and RenumberIfNeeded
  // reserves its space then.
  if (fRowsNumbered) ShellListModelReserve(fRowOfItem, count);
}

// Until it is rebuilt here, fRowOfItem may hold old rows and the addresses of deleted items, so it
// must not be read before this call. One pass over the items serves all lookups up to the next
// change of rows.
void TQelShellListModel::RenumberIfNeeded() const {
  if (fRowsNumbered) return;
  fRowOfItem.clear();
  fRowOfItem.reserve(fItems.size());
  for (std::size_t i = 0; i < fItems.size(); ++i) fRowOfItem.emplace(fItems[i].get(), static_cast<int>(i));
  fRowsNumbered = true;
}

int TQelShellListModel::IndexOf(const TQelCheckableListItem& item) const {
  RenumberIfNeeded();
  const auto found = fRowOfItem.find(&item);
  return found == fRowOfItem.end() ? -1 : found->second;
}

TQelCheckableListItem* TQelShellListModel::ItemOfTag(std::int64_t tag) const {
  const auto found = fItemOfTag.find(tag);
  return found == fItemOfTag.end() ? nullptr : found->second;
}

// Must run before fItems is touched, because Qt wants beginResetModel ahead of the change. Only
// the first change of an update opens the reset, so an update that changes no rows causes none.
void TQelShellListModel::ChangingRows() {
  fRowsNumbered = false;
  if (fUpdateCount > 0 && !fResetPending) {
    beginResetModel();
    fResetPending = true;
  }
}

// Takes ownership of the item; an index equal to Count() appends. The returned reference names the
// item itself, not its slot, so it stays valid when the vector grows or is sorted.
TQelCheckableListItem& TQelShellListModel::Insert(int index, std::unique_ptr<TQelCheckableListItem> item) {
  if (!item) throw EArgumentException("No item to insert");
  if (index < 0 || index > Count())
    throw EArgumentOutOfRangeException("Position " + std::to_string(index) + " in a list of " + std::to_string(Count()));
  const bool appended = index == Count();
  // Read before ChangingRows, which clears the flag.
  const bool wasNumbered = fRowsNumbered;
  ChangingRows();
  // Inside an open reset the insert signals must be left out, as Qt does not allow the two to
  // nest.
  const bool announce = !fResetPending;
  if (announce) beginInsertRows(QModelIndex(), index, index);
  auto& result = **fItems.insert(fItems.begin() + index, std::move(item));
  fItemOfTag.emplace(result.Tag(), &result);
  // Appending keeps the other rows' numbers, so filling a list stays linear.
  if (appended && wasNumbered) {
    fRowOfItem.emplace(&result, index);
    fRowsNumbered = true;
  }
  if (announce) endInsertRows();
  return result;
}

void TQelShellListModel::Delete(int index) {
  static_cast<void>(Item(index));  // raises for a row that does not exist
  ChangingRows();
  const bool announce = !fResetPending;
  if (announce) beginRemoveRows(QModelIndex(), index, index);
  // The item leaves the collection before it is destroyed, so that nothing
  // its destruction triggers finds it half gone.
  auto removed = std::move(fItems[static_cast<std::size_t>(index)]);
  fItems.erase(fItems.begin() + index);
  // Needs the item alive for its tag, which is one more reason why it is destroyed last.
  fItemOfTag.erase(removed->Tag());
  if (announce) endRemoveRows();
  removed.reset();
}

void TQelShellListModel::Clear() {
  if (fItems.empty()) return;
  ChangingRows();
  const bool announce = !fResetPending;
  if (announce) beginResetModel();
  // As in Delete, the items are moved out first and destroyed only after the model is empty and
  // the reset has been announced.
  auto removed = std::move(fItems);
  fItems.clear();
  fItemOfTag.clear();
  if (announce) endResetModel();
  removed.clear();
}

void TQelShellListModel::BeginUpdate() { ++fUpdateCount; }

// Closes the reset only at the outermost level: two BeginUpdate calls, three inserts and two
// EndUpdate calls give one reset. A call without a matching BeginUpdate is ignored.
void TQelShellListModel::EndUpdate() {
  if (fUpdateCount == 0) return;
  if (--fUpdateCount > 0 || !fResetPending) return;
  // Cleared before the signal, so that whatever reacts to the reset already finds the model in its
  // normal state.
  fResetPending = false;
  endResetModel();
}

// Reorders the rows while selection and current item stay with their items: if "b" in row 0 is
// selected and sorts behind "a", its index moves to row 1. Equal items keep their order. The less
// function must be a strict weak ordering, as std::stable_sort requires.
void TQelShellListModel::SortItems(const std::function<bool(TQelCheckableListItem&, TQelCheckableListItem&)>& less) {
  if (fItems.size() < 2) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<const TQelCheckableListItem*> itemsBefore;
  itemsBefore.reserve(static_cast<std::size_t>(before.size()));
  // The items are noted before sorting, because afterwards the old row numbers point at other
  // items.
  for (const auto& index : before)
    itemsBefore.push_back(index.row() < Count() ? fItems[static_cast<std::size_t>(index.row())].get() : nullptr);
  std::stable_sort(fItems.begin(), fItems.end(),
                   [&less](const auto& left, const auto& right) { return less(*left, *right); });
  // Makes the first IndexOf call below renumber the rows in their new order.
  fRowsNumbered = false;
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    const auto* item = itemsBefore[static_cast<std::size_t>(i)];
    after.push_back(item == nullptr ? QModelIndex() : index(IndexOf(*item), before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TQelShellListModel::ItemChanged(const TQelCheckableListItem& item) {
  // During an update the reset at its end redraws everything.
  if (fResetPending) return;
  const int index = IndexOf(item);
  if (index >= 0) RowChanged(index);
}

// A negative index stands for the whole list: with five rows, -1 reports rows 0 to 4. A row past
// the end is ignored.
void TQelShellListModel::RowChanged(int index) {
  if (fResetPending || fItems.empty()) return;
  const int first = index < 0 ? 0 : index;
  const int last = index < 0 ? Count() - 1 : index;
  if (first >= Count()) return;
  emit dataChanged(this->index(first, 0), this->index(last, columnCount() - 1));
}

int TQelShellListModel::AddColumn(TQelShellListColumn column) {
  const int position = fColumns.Count();
  // The first column replaces the stand-in column that the model shows without columns.
  if (position == 0) {
    fColumns.Add(std::move(column));
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    return position;
  }
  beginInsertColumns(QModelIndex(), position, position);
  fColumns.Add(std::move(column));
  endInsertColumns();
  return position;
}

void TQelShellListModel::DeleteColumn(int index) {
  if (index < 0 || index >= fColumns.Count())
    throw EArgumentOutOfRangeException("Column " + std::to_string(index) + " does not exist");
  if (fColumns.Count() == 1) {
    fColumns.Delete(index);
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    return;
  }
  beginRemoveColumns(QModelIndex(), index, index);
  fColumns.Delete(index);
  endRemoveColumns();
}

void TQelShellListModel::ClearColumns() {
  if (fColumns.IsEmpty()) return;
  if (fColumns.Count() > 1) {
    beginRemoveColumns(QModelIndex(), 1, fColumns.Count() - 1);
    fColumns.Clear();
    endRemoveColumns();
  } else {
    fColumns.Clear();
  }
  emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void TQelShellListModel::CheckBoxesChanged() { RowChanged(-1); }

}  // namespace qel
