/*
 * Presents the tree's nodes to Qt's view as a model with one column. It holds no data of its own:
 * each index carries a raw node pointer, and rows come from the tree's root list or from a node's
 * child list. The tree changes those lists itself and must wrap each change in the matching Begin
 * and End calls, so that the view never follows an index to a node that has gone. Children are
 * read on demand, when the view asks for more rows.
 */
#include "shell/controls/ShellTreeModel.h"

#include <QtGui/QIcon>

#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeNode.h"

namespace qel {

TShellTreeModel::TShellTreeModel(TQelShellTree& tree) : QAbstractItemModel(&tree), fTree(tree) {}

TQelShellTreeNode* TShellTreeModel::NodeOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<TQelShellTreeNode*>(index.internalPointer()) : nullptr;
}

// Relies on node->Index() being the node's current place in its parent's list; a stale value would
// make the view address the wrong row.
QModelIndex TShellTreeModel::IndexOf(const TQelShellTreeNode* node) const {
  if (node == nullptr) return {};
  return createIndex(node->Index(), 0, const_cast<TQelShellTreeNode*>(node));
}

QModelIndex TShellTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const auto& children = parent.isValid() ? NodeOf(parent)->Children() : fTree.fRoots;
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

QModelIndex TShellTreeModel::parent(const QModelIndex& child) const {
  const TQelShellTreeNode* node = NodeOf(child);
  if (node == nullptr || node->Parent() == nullptr) return {};
  return IndexOf(node->Parent());
}

int TShellTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(fTree.fRoots.size());
  return parent.column() == 0 ? NodeOf(parent)->Count() : 0;
}

int TShellTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TShellTreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return !fTree.fRoots.empty();
  const TQelShellTreeNode* node = NodeOf(parent);
  // A folder that has not been read yet counts as having children if it shows the button, so the
  // view offers to expand it.
  return node->HasChildNodes() || node->HasChildrenButton();
}

bool TShellTreeModel::canFetchMore(const QModelIndex& parent) const {
  const TQelShellTreeNode* node = NodeOf(parent);
  // True only for a folder that is still unread and without child nodes; once it is filled, the
  // view stops asking, even if it turned out empty.
  return node != nullptr && !node->IsGap() && node->IsFolder() && !node->Filled() && !node->HasChildNodes() &&
         node->HasChildrenButton();
}

void TShellTreeModel::fetchMore(const QModelIndex& parent) {
  // Reading runs on a worker, so the new rows need not be there when this returns.
  if (TQelShellTreeNode* node = NodeOf(parent); node != nullptr && fTree.CanExpand(*node)) fTree.FillChildren(*node);
}

QVariant TShellTreeModel::data(const QModelIndex& index, int role) const {
  TQelShellTreeNode* node = NodeOf(index);
  if (node == nullptr || node->IsGap()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return fTree.DisplayCaption(*node);
    case Qt::EditRole:
      return QString::fromStdString(node->Caption());
    case Qt::ToolTipRole:
      return QString::fromStdString(node->FullPath());
    case Qt::DecorationRole: {
      // A negative index means that no image has been found yet, so the look-up is put off until
      // the view asks for the icon.
      if (node->ImageIndex < 0) fTree.BringNodeUpToDate(*node);
      const bool open = fTree.selectionModel() != nullptr && fTree.selectionModel()->isSelected(index);
      // The selected image depends on selection, not on expansion. With ImageIndex 3 and
      // SelectedImageIndex -1, a selected node still shows image 3.
      const int image = open && node->SelectedImageIndex >= 0 ? node->SelectedImageIndex : node->ImageIndex;
      return fTree.NodeIcon(*node, image);
    }
    case Qt::ForegroundRole:
      return node->TextColor().isValid() ? QVariant(node->TextColor()) : QVariant();
    case kStateIndexRole:
      return fTree.Checkboxes() ? node->StateIndex : -1;
    case kGhostedRole:
      return node->Cut;
    default:
      return {};
  }
}

bool TShellTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TQelShellTreeNode* node = NodeOf(index);
  if (node == nullptr || role != Qt::EditRole) return false;
  const std::string typed = value.toString().toStdString();
  // An empty or unchanged name counts as a cancelled edit: nothing is renamed, and the listener is
  // told if there is one.
  if (typed.empty() || typed == node->Caption()) {
    if (fTree.OnEditCanceled) fTree.OnEditCanceled(&fTree, *node);
    return false;
  }
  fTree.RenameNode(*node, typed);
  return true;
}

Qt::ItemFlags TShellTreeModel::flags(const QModelIndex& index) const {
  const TQelShellTreeNode* node = NodeOf(index);
  // The invalid index stands for the empty area of the view, which accepts drops too.
  if (node == nullptr) return Qt::ItemIsDropEnabled;
  if (node->IsGap()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  // Roots have no parent and can be neither dragged nor renamed.
  if (node->Parent() != nullptr) result |= Qt::ItemIsDragEnabled;
  if (!fTree.ReadOnly() && node->Parent() != nullptr) result |= Qt::ItemIsEditable;
  return result;
}

Qt::DropActions TShellTreeModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

// Call before the child list changes and EndInsert after it. first and last are both included, and
// a null parent means the root list.
void TShellTreeModel::BeginInsert(TQelShellTreeNode* parent, int first, int last) {
  beginInsertRows(IndexOf(parent), first, last);
}
void TShellTreeModel::EndInsert() { endInsertRows(); }
void TShellTreeModel::BeginRemove(TQelShellTreeNode* parent, int first, int last) {
  beginRemoveRows(IndexOf(parent), first, last);
}
void TShellTreeModel::EndRemove() { endRemoveRows(); }
// Call before the order changes, with EndReorder after it; the nodes must stay alive in between.
void TShellTreeModel::BeginReorder() { emit layoutAboutToBeChanged(); }

void TShellTreeModel::EndReorder(TQelShellTreeNode* parent) {
  // Persistent indexes (the selection, expanded rows) follow their nodes.
  const QModelIndexList persistent = persistentIndexList();
  for (const QModelIndex& index : persistent) {
    // The old index still holds the node pointer, while node->Index() already gives the new row: a
    // node sorted from row 4 to row 1 gets an index with row 1. Nodes deeper down keep their rows,
    // so only direct children of parent are updated.
    const TQelShellTreeNode* node = NodeOf(index);
    if (node != nullptr && node->Parent() == parent) changePersistentIndex(index, IndexOf(node));
  }
  emit layoutChanged();
}

void TShellTreeModel::NodeChanged(const TQelShellTreeNode& node) {
  const QModelIndex index = IndexOf(&node);
  emit dataChanged(index, index);
}

// A reset makes the view drop its selection and expanded rows, unlike the insert, remove and
// reorder pairs.
void TShellTreeModel::BeginResetAll() { beginResetModel(); }
void TShellTreeModel::EndResetAll() { endResetModel(); }

}  // namespace qel
