#pragma once
// The flat item model under the list on screen: one row per node of the
// tree, one column per header column (at least one, so that rows show in a
// header without columns). Cells are answered on demand through the tree's
// OnGetText, so only the rows the view paints are ever asked; nothing is
// stored per row. The tree tells the model of every change of its rows
// through the Begin*/End* calls, which the model hands on to the views.

#include <QtCore/QAbstractItemModel>
#include <string>
#include <vector>

#include "ui/views/VirtualTreeBase.h"

namespace qel {

class TVirtualTreeModel final : public QAbstractItemModel {
 public:
  TVirtualTreeModel(TBaseVirtualTree& pTree, QObject* pParent);

  // The column the tree's events name for a model column: -1 in a header
  // without columns.
  [[nodiscard]] int EventColumn(int pModelColumn) const { return fColumns.empty() ? -1 : pModelColumn; }
  [[nodiscard]] int ShownRows() const { return fShownRows; }
  [[nodiscard]] QModelIndex IndexOf(PVirtualNode pNode, int pColumn) const;
  [[nodiscard]] std::string CellText(PVirtualNode pNode, int pModelColumn) const;

  // --- rows, as the tree changes them ---
  // Shows the rows up to pRowCount (appended rows told late).
  void ShowAppendedRows(int pRowCount);
  void BeginInsert(int pFirst, int pLast) { beginInsertRows({}, pFirst, pLast); }
  void EndInsert(int pCount);
  void BeginRemove(int pFirst, int pLast) { beginRemoveRows({}, pFirst, pLast); }
  void EndRemove(int pCount);
  void BeginClear() { beginResetModel(); }
  void EndClear();
  // The persistent indexes follow their nodes to their new rows.
  void BeginReorder();
  void EndReorder();
  void NotifyRowChanged(PVirtualNode pNode);
  void NotifyAllChanged();

  // --- columns, as the header changes them ---
  [[nodiscard]] int ColumnCount() const { return static_cast<int>(fColumns.size()); }
  void ClearColumns();
  void AddColumn();
  void SetColumnText(int pColumn, const std::string& pText, const std::string& pHint);
  [[nodiscard]] std::string ColumnText(int pColumn) const;
  void SetColumnAlignment(int pColumn, TAlignment pAlignment);
  [[nodiscard]] Qt::Alignment ColumnAlignment(int pColumn) const;

  [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
  [[nodiscard]] Qt::DropActions supportedDropActions() const override;
  [[nodiscard]] Qt::DropActions supportedDragActions() const override;

 private:
  struct TColumn {
    QString Text;
    QString Hint;
    TAlignment Alignment = TAlignment::taLeftJustify;
  };

  TBaseVirtualTree& fTree;
  std::vector<TColumn> fColumns;
  int fShownRows = 0;
  QModelIndexList fReorderIndexes;
  std::vector<PVirtualNode> fReorderNodes;
};

}  // namespace qel
