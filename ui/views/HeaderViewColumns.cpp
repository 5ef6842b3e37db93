/*
 * Splits the work between three places: captions, hints and alignments go to the model's header
 * data, widths and visibility to fSections, order and sort mark to the QHeaderView itself. Columns
 * are named by logical index; positions are visual indexes. Columns have to be added before they
 * are set up, since the model stores no header data for a column it lacks.
 */
#include "ui/views/HeaderViewColumns.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "core/Exceptions.h"

namespace qel {

// The adapter is a QObject child of the header, which deletes one made with new; one on the stack
// has to go before the header does.
THeaderViewColumns::THeaderViewColumns(QHeaderView& header)
    : QObject(&header), fHeader(header), fModel(qobject_cast<QStandardItemModel*>(header.model())) {
  // The cast gives null both for no model and for one of another class; the latter is refused here
  // rather than replaced.
  if (header.model() != nullptr && fModel == nullptr)
    throw EInvalidArgumentValue("header", "a header whose model is no QStandardItemModel", "");
  if (fModel == nullptr) {
    // setModel takes no ownership, so the header is made the parent.
    fModel = new QStandardItemModel(&header);
    header.setModel(fModel);
  }
  fHeader.setSectionsMovable(true);
  // With this as the context the connections end with the adapter, while the header may live on.
  connect(&fHeader, &QHeaderView::sectionResized, this,
          [this](int section, int, int size) { fSections.KeepMinWidth(section, size); });
  connect(&fHeader, &QHeaderView::sectionMoved, this, [this] { fSections.UpdateFirstSectionMovable(); });
}

int THeaderViewColumns::PixelsPerInch() const { return fHeader.logicalDpiX(); }

void THeaderViewColumns::BeginUpdate() { fSections.BeginUpdate(); }

void THeaderViewColumns::EndUpdate() { fSections.EndUpdate(); }

int THeaderViewColumns::ColumnCount() const { return fHeader.count(); }

void THeaderViewColumns::ClearColumns() {
  fModel->setColumnCount(0);
  fSections.Clear();
}

// The new column's number is the old count, so the first one added after ClearColumns is 0.
void THeaderViewColumns::AddColumn() { fModel->setColumnCount(fModel->columnCount() + 1); }

void THeaderViewColumns::SetText(int column, const std::string& text, const std::string& hint) {
  fModel->setHeaderData(column, Qt::Horizontal, QString::fromStdString(text), Qt::DisplayRole);
  fModel->setHeaderData(column, Qt::Horizontal, QString::fromStdString(hint), Qt::ToolTipRole);
}

std::string THeaderViewColumns::Text(int column) const {
  return fModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
}

void THeaderViewColumns::SetAlignment(int column, TAlignment alignment) {
  fModel->setHeaderData(column, Qt::Horizontal, QVariant::fromValue(HeaderAlignment(alignment)),
                        Qt::TextAlignmentRole);
}

int THeaderViewColumns::Position(int column) const { return fHeader.visualIndex(column); }

void THeaderViewColumns::SetPosition(int column, int position) {
  // moveSection wants visual indexes for both arguments. Sections in between shift by one and
  // those left of both stay, so placing columns from position 0 upwards leaves the earlier ones
  // where they are.
  fHeader.moveSection(fHeader.visualIndex(column), position);
}

int THeaderViewColumns::Width(int column) const { return fSections.Width(column); }

void THeaderViewColumns::SetWidth(int column, int width) { fSections.SetWidth(column, width); }

void THeaderViewColumns::SetMinWidth(int column, int width) { fSections.SetMinWidth(column, width); }

bool THeaderViewColumns::Visible(int column) const { return !fHeader.isSectionHidden(column); }

void THeaderViewColumns::SetVisible(int column, bool visible) { fSections.SetVisible(column, visible); }

void THeaderViewColumns::AddFixed(int column) { fSections.AddFixed(column); }

int THeaderViewColumns::SortColumn() const {
  // The header has a sort section even while the mark is hidden, so the mark decides; -1 means no
  // sort column.
  return fHeader.isSortIndicatorShown() ? fHeader.sortIndicatorSection() : -1;
}

TSortDirection THeaderViewColumns::SortDirection() const {
  return fHeader.sortIndicatorOrder() == Qt::DescendingOrder ? TSortDirection::sdDescending
                                                              : TSortDirection::sdAscending;
}

void THeaderViewColumns::SetSort(int column, TSortDirection direction) {
  fHeader.setSortIndicatorShown(column >= 0);
  fHeader.setSortIndicator(column,
                           direction == TSortDirection::sdDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void THeaderViewColumns::Click(int column) {
  if (fClickHandler) fClickHandler(column);
}

}  // namespace qel
