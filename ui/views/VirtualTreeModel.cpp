/*
 * Answers the view's queries from three sources: the tree's nodes for rows, its OnGetText event
 * for cell text, and fColumns for headers. fShownRows is the row count the views have been told,
 * which can lag behind the tree's own count while appended rows are not yet announced. Each row
 * change is a pair of calls around the tree's own work, and the closing call sets fShownRows
 * before Qt tells the views, since they ask for rowCount in response.
 */
#include "ui/views/VirtualTreeModel.h"

#include <algorithm>

#include "ui/views/HeaderSections.h"

namespace qel {

TVirtualTreeModel::TVirtualTreeModel(TBaseVirtualTree& pTree, QObject* pParent)
    : QAbstractItemModel(pParent), fTree(pTree) {}

// A node beyond the announced rows gets an invalid index, as the view does not know its row yet. A
// column of -1, used for a header without columns, becomes column 0.
QModelIndex TVirtualTreeModel::IndexOf(PVirtualNode pNode, int pColumn) const {
  if (pNode == nullptr || static_cast<int>(pNode->Index) >= fShownRows) return {};
  return index(static_cast<int>(pNode->Index), std::max(pColumn, 0));
}

// Empty when there is no node or no OnGetText handler.
std::string TVirtualTreeModel::CellText(PVirtualNode pNode, int pModelColumn) const {
  std::string text;
  if (pNode != nullptr && fTree.Events().OnGetText)
    fTree.Events().OnGetText(pNode, EventColumn(pModelColumn), TVTExportType::etNone, text);
  return text;
}

// Only grows the list: with 10 rows shown and a count of 15 it announces rows 10 to 14, and a
// smaller or equal count does nothing.
void TVirtualTreeModel::ShowAppendedRows(int pRowCount) {
  if (pRowCount <= fShownRows) return;
  beginInsertRows({}, fShownRows, pRowCount - 1);
  fShownRows = pRowCount;
  endInsertRows();
}

// pCount is the total number of rows after the insert, not the number inserted; EndRemove takes a
// total as well.
void TVirtualTreeModel::EndInsert(int pCount) {
  fShownRows = pCount;
  endInsertRows();
}

void TVirtualTreeModel::EndRemove(int pCount) {
  fShownRows = pCount;
  endRemoveRows();
}

void TVirtualTreeModel::EndClear() {
  fShownRows = 0;
  endResetModel();
}

// Notes the node behind each persistent index while the row numbers are still the old ones. Has to
// run before the tree moves a node; the two lists stay parallel until EndReorder.
void TVirtualTreeModel::BeginReorder() {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  fReorderIndexes = persistentIndexList();
  fReorderNodes.clear();
  for (const QModelIndex& index : fReorderIndexes) fReorderNodes.push_back(fTree.NodeAt(static_cast<std::uint32_t>(index.row())));
}

// Finds each noted node's new row through its Index: an index on row 2 whose node moved to row 7
// points to row 7 in the same column. The noted nodes are read here, so their memory must stay
// valid until this call.
void TVirtualTreeModel::EndReorder() {
  // A reorder may also have dropped rows; their indexes become invalid.
  fShownRows = static_cast<int>(fTree.RootNodeCount());
  QModelIndexList moved;
  moved.reserve(fReorderIndexes.size());
  for (qsizetype i = 0; i < fReorderIndexes.size(); ++i) {
    const PVirtualNode node = fReorderNodes[static_cast<std::size_t>(i)];
    // A node is still in the tree only if the tree has this very node at the row the node names.
    const bool kept = node != nullptr && fTree.NodeAt(node->Index) == node;
    moved.push_back(kept ? index(static_cast<int>(node->Index), fReorderIndexes[i].column()) : QModelIndex());
  }
  changePersistentIndexList(fReorderIndexes, moved);
  fReorderIndexes.clear();
  fReorderNodes.clear();
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TVirtualTreeModel::NotifyRowChanged(PVirtualNode pNode) {
  if (pNode == nullptr || static_cast<int>(pNode->Index) >= fShownRows) return;
  const int row = static_cast<int>(pNode->Index);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Without rows there is no last index to name, so nothing is sent.
void TVirtualTreeModel::NotifyAllChanged() {
  if (fShownRows > 0) emit dataChanged(index(0, 0), index(fShownRows - 1, columnCount() - 1));
}

// Column 0 is never removed, since columnCount stays at least 1. With four columns, 1 to 3 are
// announced as removed and the vector is emptied in between, so the views find one column when
// told. The header of column 0 then loses its text.
void TVirtualTreeModel::ClearColumns() {
  if (fColumns.size() > 1) {
    beginRemoveColumns({}, 1, static_cast<int>(fColumns.size()) - 1);
    fColumns.clear();
    endRemoveColumns();
  }
  fColumns.clear();
  emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void TVirtualTreeModel::AddColumn() {
  if (fColumns.empty()) {
    // The one column shown anyway becomes the first column.
    fColumns.emplace_back();
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    return;
  }
  const int column = static_cast<int>(fColumns.size());
  // Qt is told before the vector grows; the new column's number is the old count, so columns are
  // added only at the end.
  beginInsertColumns({}, column, column);
  fColumns.emplace_back();
  endInsertColumns();
}

std::string TVirtualTreeModel::ColumnText(int pColumn) const {
  return fColumns.at(static_cast<std::size_t>(pColumn)).Text.toStdString();
}

void TVirtualTreeModel::SetColumnText(int pColumn, const std::string& pText, const std::string& pHint) {
  TColumn& column = fColumns.at(static_cast<std::size_t>(pColumn));
  column.Text = QString::fromStdString(pText);
  column.Hint = QString::fromStdString(pHint);
  emit headerDataChanged(Qt::Horizontal, pColumn, pColumn);
}

void TVirtualTreeModel::SetColumnAlignment(int pColumn, TAlignment pAlignment) {
  fColumns.at(static_cast<std::size_t>(pColumn)).Alignment = pAlignment;
  emit headerDataChanged(Qt::Horizontal, pColumn, pColumn);
  // The cells answer with their column's alignment too, so a new header alone would leave them
  // painted the old way.
  NotifyAllChanged();
}

// Column 0 can be asked for while fColumns is empty, so a number out of range gives left alignment
// instead of reading past the vector.
Qt::Alignment TVirtualTreeModel::ColumnAlignment(int pColumn) const {
  return HeaderAlignment(pColumn >= 0 && pColumn < ColumnCount() ? fColumns[static_cast<std::size_t>(pColumn)].Alignment
                                                                   : TAlignment::taLeftJustify);
}

// An index holds just a row and a column, no node, so it does not follow a node that moves;
// BeginReorder and EndReorder do that for persistent ones.
QModelIndex TVirtualTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= fShownRows || column < 0 || column >= columnCount()) return {};
  return createIndex(row, column);
}

QModelIndex TVirtualTreeModel::parent(const QModelIndex&) const { return {}; }

int TVirtualTreeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fShownRows; }

int TVirtualTreeModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(1, ColumnCount());
}

QVariant TVirtualTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(CellText(fTree.NodeAt(static_cast<std::uint32_t>(index.row())), index.column()));
    case Qt::TextAlignmentRole: return QVariant::fromValue(ColumnAlignment(index.column()));
    default: return {};
  }
}

// The section shown in a header without columns has no entry in fColumns and gets no data.
QVariant TVirtualTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount()) return {};
  const TColumn& column = fColumns[static_cast<std::size_t>(section)];
  switch (role) {
    case Qt::DisplayRole: return column.Text;
    case Qt::ToolTipRole: return column.Hint.isEmpty() ? QVariant() : QVariant(column.Hint);
    case Qt::TextAlignmentRole: return QVariant::fromValue(ColumnAlignment(section));
    default: return {};
  }
}

// The invalid index stands for the free area around the rows, where a drop is accepted too.
Qt::ItemFlags TVirtualTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
         Qt::ItemIsDropEnabled | Qt::ItemNeverHasChildren;
}

Qt::DropActions TVirtualTreeModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions TVirtualTreeModel::supportedDragActions() const {
  return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

}  // namespace qel
