/*
 * Turns the working set of the bulk rename model into rows for a tree view and draws a hint while
 * there are none. Nothing is copied: each call to data reads the item behind the row, so the owner
 * has to report changes. Reset belongs after a change of size or order, Repaint after a change of
 * texts alone.
 */
#include "ui/rename/RenamePreviewModel.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "core/Translate.h"

namespace qel {

TRenamePreviewModel::TRenamePreviewModel(const TBulkRenameModel& pModel, std::function<bool()> pHaveRules,
                                         QObject* const pParent)
    : QAbstractTableModel(pParent), fModel(pModel), fHaveRules(std::move(pHaveRules)) {}

int TRenamePreviewModel::rowCount(const QModelIndex& pParent) const {
  // A flat table: items have no children, so a valid parent has no rows.
  return pParent.isValid() ? 0 : static_cast<int>(fModel.Items().size());
}

int TRenamePreviewModel::columnCount(const QModelIndex& pParent) const { return pParent.isValid() ? 0 : 4; }

QVariant TRenamePreviewModel::data(const QModelIndex& pIndex, const int pRole) const {
  // The row count is read live from the working set. An index kept from before the set shrank
  // therefore gives an empty value instead of reading past the end.
  if (!pIndex.isValid() || pIndex.row() >= rowCount()) return {};
  const TBulkRenameItem& item = fModel.Items()[static_cast<std::size_t>(pIndex.row())];
  const auto column = static_cast<TBulkRenameColumn>(pIndex.column());
  const bool haveRules = fHaveRules();
  switch (pRole) {
    case Qt::DisplayRole:
      switch (column) {
        case TBulkRenameColumn::Name: return QString::fromStdString(item.Object->GetObjectName());
        case TBulkRenameColumn::NewName: return QString::fromStdString(TBulkRenameModel::NewNameCellText(item, haveRules));
        case TBulkRenameColumn::Status: return QString::fromStdString(TBulkRenameModel::StatusCellText(item));
        case TBulkRenameColumn::Change: return {};
      }
      return {};
    case Qt::DecorationRole: {
      QStyle* const style = QApplication::style();
      // No icon is shown until there are rules and a new name has arrived for the item. After that
      // an arrow means that the name changes, the other icon that it stays.
      if (column == TBulkRenameColumn::Change && haveRules && item.NewName)
        return style->standardIcon(TBulkRenameModel::NameChanges(item) ? QStyle::SP_ArrowRight
                                                                       : QStyle::SP_DialogNoButton);
      // A result code of 0 counts as success; any other code gets the error icon.
      if (column == TBulkRenameColumn::Status && item.Result)
        return style->standardIcon(item.Result->Code == 0 ? QStyle::SP_DialogApplyButton
                                                          : QStyle::SP_MessageBoxCritical);
      return {};
    }
    case Qt::ForegroundRole:
      if (column == TBulkRenameColumn::NewName && TBulkRenameModel::NameChanges(item))
        return fDark ? QColor(128, 182, 235) : QColor(Qt::blue);
      return {};
    case Qt::ToolTipRole: return QString::fromStdString(TBulkRenameModel::HintText(item));
    default: return {};
  }
}

QVariant TRenamePreviewModel::headerData(const int pSection, const Qt::Orientation pOrientation,
                                         const int pRole) const {
  if (pOrientation != Qt::Horizontal) return {};
  if (pRole == Qt::DisplayRole)
    return QString::fromStdString(BulkRenameColumnCaption(static_cast<TBulkRenameColumn>(pSection)));
  if (pRole == Qt::TextAlignmentRole && pSection == static_cast<int>(TBulkRenameColumn::Change))
    return QVariant::fromValue(Qt::AlignCenter);
  return {};
}

// Call this once the working set has its new content, as views ask for the rows again when the
// reset ends.
void TRenamePreviewModel::Reset() {
  beginResetModel();
  endResetModel();
}

void TRenamePreviewModel::Repaint() {
  // Without rows there is no valid index to span the range, so an empty list emits nothing.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

TRenamePreviewView::TRenamePreviewView(QWidget* const pParent)
    : QTreeView(pParent),
      fEmptyListMessage(QString::fromStdString(
          Translate("No files or folders selected.\r\nSelect items in main window or drag them into this list."))
                            .remove(QLatin1Char('\r'))) {}

// The base class paints first and the hint goes on top. It is drawn on the viewport, which is the
// widget a scroll area paints its content on.
void TRenamePreviewView::paintEvent(QPaintEvent* const pEvent) {
  QTreeView::paintEvent(pEvent);
  if (model() == nullptr || model()->rowCount() > 0) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   fEmptyListMessage);
}

}  // namespace qel
