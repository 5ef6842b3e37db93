#pragma once
// The model under the shell tree: its rows are the tree's nodes, which the
// tree owns. Data is asked of a node only when a row is painted, so a node
// gets its icon and check state then; a folder that was never read reports
// children it can fetch, and fetching reads it in the background.

#include <vector>

#include <QtCore/QAbstractItemModel>

namespace qel {

class TQelShellTree;
class TQelShellTreeNode;

class TShellTreeModel final : public QAbstractItemModel {
 public:
  // The state image index of a node (int; below 0: no check box).
  static constexpr int kStateIndexRole = Qt::UserRole + 1;
  // Whether the node is drawn ghosted (bool).
  static constexpr int kGhostedRole = Qt::UserRole + 2;

  explicit TShellTreeModel(TQelShellTree& tree);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;

  [[nodiscard]] QModelIndex IndexOf(const TQelShellTreeNode* node) const;
  [[nodiscard]] static TQelShellTreeNode* NodeOf(const QModelIndex& index);

  // Rows of a parent (nullptr: the roots) change between these.
  void BeginInsert(TQelShellTreeNode* parent, int first, int last);
  void EndInsert();
  void BeginRemove(TQelShellTreeNode* parent, int first, int last);
  void EndRemove();
  void BeginReorder();
  // Moves the persistent indexes of the reordered children to their new rows.
  void EndReorder(TQelShellTreeNode* parent);
  void NodeChanged(const TQelShellTreeNode& node);
  void BeginResetAll();
  void EndResetAll();

 private:
  TQelShellTree& fTree;
};

}  // namespace qel
