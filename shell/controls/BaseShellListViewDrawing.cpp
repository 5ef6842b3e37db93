// What the base shell list draws of its own and its context menus: the
// empty text, the pictures of the custom-icon handler, ghosted items, the
// first column's fixed place; an item's menu where the click (or the
// keyboard's menu key) names an item, else the background menu.
#include <algorithm>

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include "shell/ShellControlTypes.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellListModel.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ImageCollectionList.h"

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

// The text stands on one line, centred over the rows' width, 10 pixels (at
// 96 dpi) below the header; it scrolls sideways with the rows.
void TQelBaseShellListView::PaintEmptyText(QAbstractItemView& view) const {
  if (fEmptyText.empty() || fModel->rowCount() > 0) return;
  QPainter painter(view.viewport());
  painter.setPen(view.palette().color(QPalette::Disabled, QPalette::Text));
  const QString text = QString::fromStdString(fEmptyText);
  const QFontMetrics metrics = painter.fontMetrics();
  const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
  const int scrolled = view.horizontalScrollBar() != nullptr ? view.horizontalScrollBar()->value() : 0;
  const QRect box((view.viewport()->width() - textSize.width()) / 2 - scrolled, ScaleValue(view, 10),
                  textSize.width(), textSize.height());
  painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void TQelBaseShellListView::SetCustomIcons(bool value) {
  if (fCustomIcons == value) return;
  fCustomIcons = value;
  ResetItemIcons();
  CurrentView().viewport()->update();
}

QPixmap TQelBaseShellListView::CustomIconOf(TQelCheckableListItem& item, QSize size) {
  if (!fCustomIcons) return {};
  // The item ID list's own text: a plain path needs no resolving (no disk).
  const auto absolute = item.AbsoluteItemIdList();
  const std::string path = absolute ? absolute->Path() : std::string();
  if (path.empty()) return {};
  TCustomizeIconEventArgs args;
  if (!TGlobalCustomIconHandler::HasCustomization(this, path, args)) return {};
  if (!args.Caption().empty() && args.Caption() != item.GetCaption()) {
    item.SetCaption(args.Caption());
    // The caption cell reads the new text on its next paint.
    QMetaObject::invokeMethod(
        this,
        [this, tag = item.Tag()] {
          if (auto* const changed = ItemOfTag(tag)) fModel->ItemChanged(*changed);
        },
        Qt::QueuedConnection);
  }
  if (args.ImageList() == nullptr || args.ImageIndex() < 0) return {};
  const QPixmap picture = args.ImageList()->GetPixmap(args.ImageIndex());
  if (picture.isNull()) return {};
  // Centred in the icon's box at its own size, shrunk only when it does not fit.
  const QPixmap fitted = picture.width() > size.width() || picture.height() > size.height()
                             ? picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : picture;
  QPixmap boxed(size);
  boxed.fill(Qt::transparent);
  QPainter painter(&boxed);
  painter.drawPixmap((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted);
  return boxed;
}

bool TQelBaseShellListView::IsItemGhosted(const TQelCheckableListItem& item) const {
  return fGhostedItems.contains(item.Tag());
}

void TQelBaseShellListView::SetItemGhosted(const TQelCheckableListItem& item, bool ghosted) {
  const bool changed = ghosted ? fGhostedItems.insert(item.Tag()).second : fGhostedItems.erase(item.Tag()) > 0;
  if (changed && item.Index() >= 0) fModel->ItemChanged(item);
}

void TQelBaseShellListView::KeepCaptionColumnFirst(int logicalIndex, int oldVisualIndex, int newVisualIndex) {
  if (fMovingSectionBack || (logicalIndex != 0 && newVisualIndex != 0)) return;
  QHeaderView& header = *fReportView->header();
  fMovingSectionBack = true;
  header.moveSection(newVisualIndex, oldVisualIndex);
  fMovingSectionBack = false;
}

}  // namespace qel
