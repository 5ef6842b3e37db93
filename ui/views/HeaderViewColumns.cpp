#include "ui/views/HeaderViewColumns.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "core/Exceptions.h"

namespace qel {

namespace {

Qt::Alignment HeaderViewAlignment(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Shows a hidden section for the time of a size query or change; the header
// tells nobody.
class THeaderViewShownSection {
 public:
  THeaderViewShownSection(QHeaderView& header, int section)
      : fHeader(header), fSection(section), fHidden(header.isSectionHidden(section)) {
    if (!fHidden) return;
    fWereBlocked = fHeader.blockSignals(true);
    fHeader.setSectionHidden(fSection, false);
  }
  ~THeaderViewShownSection() {
    if (!fHidden) return;
    fHeader.setSectionHidden(fSection, true);
    fHeader.blockSignals(fWereBlocked);
  }
  THeaderViewShownSection(const THeaderViewShownSection&) = delete;
  THeaderViewShownSection& operator=(const THeaderViewShownSection&) = delete;

 private:
  QHeaderView& fHeader;
  int fSection;
  bool fHidden;
  bool fWereBlocked = false;
};

}  // namespace

THeaderViewColumns::THeaderViewColumns(QHeaderView& header)
    : QObject(&header), fHeader(header), fModel(qobject_cast<QStandardItemModel*>(header.model())) {
  if (header.model() != nullptr && fModel == nullptr)
    throw EInvalidArgumentValue("header", "a header whose model is no QStandardItemModel", "");
  if (fModel == nullptr) {
    fModel = new QStandardItemModel(&header);
    header.setModel(fModel);
  }
  fHeader.setSectionsMovable(true);
  connect(&fHeader, &QHeaderView::sectionResized, this,
          [this](int section, int, int size) { KeepMinWidth(section, size); });
  connect(&fHeader, &QHeaderView::sectionMoved, this, [this] { UpdateFirstSectionMovable(); });
}

int THeaderViewColumns::PixelsPerInch() const { return fHeader.logicalDpiX(); }

void THeaderViewColumns::BeginUpdate() {
  if (fUpdateCount++ == 0) fSignalsWereBlocked = fHeader.blockSignals(true);
}

void THeaderViewColumns::EndUpdate() {
  if (fUpdateCount == 0 || --fUpdateCount > 0) return;
  fHeader.blockSignals(fSignalsWereBlocked);
  UpdateFirstSectionMovable();
}

int THeaderViewColumns::ColumnCount() const { return fHeader.count(); }

void THeaderViewColumns::ClearColumns() {
  fModel->setColumnCount(0);
  fMinWidths.clear();
  fFixed.clear();
}

void THeaderViewColumns::AddColumn() { fModel->setColumnCount(fModel->columnCount() + 1); }

void THeaderViewColumns::SetText(int column, const std::string& text, const std::string& hint) {
  fModel->setHeaderData(column, Qt::Horizontal, QString::fromStdString(text), Qt::DisplayRole);
  fModel->setHeaderData(column, Qt::Horizontal, QString::fromStdString(hint), Qt::ToolTipRole);
}

void THeaderViewColumns::SetAlignment(int column, TAlignment alignment) {
  fModel->setHeaderData(column, Qt::Horizontal, QVariant::fromValue(HeaderViewAlignment(alignment)),
                        Qt::TextAlignmentRole);
}

int THeaderViewColumns::Position(int column) const { return fHeader.visualIndex(column); }

void THeaderViewColumns::SetPosition(int column, int position) {
  fHeader.moveSection(fHeader.visualIndex(column), position);
}

int THeaderViewColumns::Width(int column) const {
  const THeaderViewShownSection shown(fHeader, column);
  return fHeader.sectionSize(column);
}

void THeaderViewColumns::SetWidth(int column, int width) {
  const THeaderViewShownSection shown(fHeader, column);
  fHeader.resizeSection(column, width);
}

void THeaderViewColumns::SetMinWidth(int column, int width) {
  fMinWidths[column] = width;
  if (!fHeader.isSectionHidden(column) && fHeader.sectionSize(column) < width) fHeader.resizeSection(column, width);
}

bool THeaderViewColumns::Visible(int column) const { return !fHeader.isSectionHidden(column); }

void THeaderViewColumns::SetVisible(int column, bool visible) { fHeader.setSectionHidden(column, !visible); }

void THeaderViewColumns::AddFixed(int column) { fFixed.insert(column); }

int THeaderViewColumns::SortColumn() const {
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

void THeaderViewColumns::KeepMinWidth(int column, int size) {
  const auto found = fMinWidths.find(column);
  if (found != fMinWidths.end() && size > 0 && size < found->second) fHeader.resizeSection(column, found->second);
}

void THeaderViewColumns::UpdateFirstSectionMovable() {
  const int first = fHeader.logicalIndex(0);
  fHeader.setFirstSectionMovable(first < 0 || !fFixed.contains(first));
}

}  // namespace qel
