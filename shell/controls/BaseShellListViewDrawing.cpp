// The context menus of the base shell list: an item's menu where the click
// (or the keyboard's menu key) names an item, else the background menu.
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QAbstractItemView>

#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellListModel.h"

namespace qel {

void TQelBaseShellListView::ContextMenuAt(QAbstractItemView& view, QPoint viewportPos, bool fromKeyboard) {
  QPoint point = viewportPos;
  TQelCheckableListItem* item = nullptr;
  if (fromKeyboard) {
    item = SelectedItem();
    point = item != nullptr ? view.visualRect(fModel->index(item->Index(), 0)).bottomRight() : QPoint(1, 1);
  } else {
    const QModelIndex index = view.indexAt(viewportPos);
    if (index.isValid()) item = &Item(index.row());
  }
  const QPoint global = view.viewport()->mapToGlobal(point);
  if (item != nullptr) {
    if (!item->Selected()) {
      view.selectionModel()->setCurrentIndex(fModel->index(item->Index(), 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    static_cast<void>(ShowContextMenu(global));
  } else {
    static_cast<void>(ShowBackgroundMenu(global));
  }
}

}  // namespace qel
