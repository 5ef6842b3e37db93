#include "ui/views/VirtualTreeHeader.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionHeader>
#include <utility>

#include "ui/views/VirtualTreeModel.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {

namespace {

TShiftState VTHeaderShift(Qt::KeyboardModifiers pModifiers) {
  TShiftState shift;
  if (pModifiers & Qt::ShiftModifier) shift.Include(TShiftStateFlag::ssShift);
  if (pModifiers & Qt::ControlModifier) shift.Include(TShiftStateFlag::ssCtrl);
  if (pModifiers & Qt::AltModifier) shift.Include(TShiftStateFlag::ssAlt);
  return shift;
}

TVTMouseButton VTHeaderButton(Qt::MouseButton pButton) {
  switch (pButton) {
    case Qt::RightButton: return TVTMouseButton::mbRight;
    case Qt::MiddleButton: return TVTMouseButton::mbMiddle;
    default: return TVTMouseButton::mbLeft;
  }
}

}  // namespace

TVTHeaderEx::TVTHeaderEx(TVirtualStringTreeEx& pTree, TVirtualTreeModel& pModel)
    : QHeaderView(Qt::Horizontal, &pTree), fTree(pTree), fModel(pModel) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  // The last column fills the free width: nothing is cut while the list
  // has room.
  setStretchLastSection(true);
  setSortIndicatorShown(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(this, &QHeaderView::sectionClicked, this, [this](int section) { fClickedSection = section; });
  // The header tells of a new width before its sections have it when it
  // lays them out itself (the last section filling the list): the notice
  // goes out once the change is done, one for a burst.
  fResizeNotice.setSingleShot(true);
  fResizeNotice.setInterval(0);
  connect(&fResizeNotice, &QTimer::timeout, this, [this] {
    const int section = std::exchange(fResizedSection, -1);
    if (section >= 0 && fTree.Events().OnColumnResize) fTree.Events().OnColumnResize(section);
  });
  connect(this, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    fSections.KeepMinWidth(section, size);
    fResizedSection = section;
    fResizeNotice.start();
  });
  connect(this, &QHeaderView::sectionMoved, this, [this](int section, int oldPosition, int) {
    fSections.UpdateFirstSectionMovable();
    if (fTree.Events().OnHeaderDragged) fTree.Events().OnHeaderDragged(section, oldPosition);
  });
}

void TVTHeaderEx::SetColorizeSortColumn(bool pValue) {
  if (fColorizeSortColumn == pValue) return;
  fColorizeSortColumn = pValue;
  fTree.Invalidate();
}

bool TVTHeaderEx::MasterShown() const {
  return fTree.ShowMasterCheckbox() && fTree.MasterCheckboxShown() && ColumnCount() > 0;
}

QRect TVTHeaderEx::MasterCheckboxRect() const {
  if (!MasterShown() || isSectionHidden(0)) return {};
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = QRect(sectionViewportPosition(0), 0, sectionSize(0), height());
  const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, &option, this);
  return QStyle::alignedRect(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, QSize(extent, extent), label);
}

QPixmap TVTHeaderEx::MasterCheckboxPixmap() const {
  QStyleOptionButton box;
  box.initFrom(this);
  const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  const qreal ratio = devicePixelRatioF();
  QPixmap pixmap(QSize(extent, extent) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  const int indicator = std::min(extent, style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this));
  box.rect = QRect((extent - indicator) / 2, (extent - indicator) / 2, indicator, indicator);
  box.state = QStyle::State_Enabled;
  switch (fTree.MasterCheckState()) {
    case TCheckState::csCheckedNormal:
    case TCheckState::csCheckedPressed:
    case TCheckState::csCheckedDisabled: box.state |= QStyle::State_On; break;
    case TCheckState::csMixedNormal:
    case TCheckState::csMixedPressed:
    case TCheckState::csMixedDisabled: box.state |= QStyle::State_NoChange; break;
    default: box.state |= QStyle::State_Off; break;
  }
  if (IsCheckStateDisabled(fTree.MasterCheckState()) || !fTree.isEnabled()) box.state &= ~QStyle::State_Enabled;
  if (fMasterPressed) box.state |= QStyle::State_Sunken;
  QPainter painter(&pixmap);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
  return pixmap;
}

void TVTHeaderEx::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  if (logicalIndex == 0 && MasterShown()) {
    option->icon = QIcon(MasterCheckboxPixmap());
    option->iconAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  }
}

void TVTHeaderEx::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  fPressedSection = logicalIndexAt(point);
  fPressedButton = event->button();
  if (event->button() == Qt::LeftButton && MasterCheckboxRect().contains(point)) {
    fMasterPressed = true;
    viewport()->update();
    event->accept();
    return;
  }
  QHeaderView::mousePressEvent(event);
}

void TVTHeaderEx::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const TShiftState shift = VTHeaderShift(event->modifiers());
  if (fMasterPressed) {
    fMasterPressed = false;
    viewport()->update();
    event->accept();
    if (event->button() == Qt::LeftButton && MasterCheckboxRect().contains(point))
      fTree.ClickHeader(0, TVTMouseButton::mbLeft, shift, true);
    return;
  }
  const int pressed = std::exchange(fPressedSection, -1);
  const Qt::MouseButton pressedButton = std::exchange(fPressedButton, Qt::NoButton);
  fClickedSection = -1;
  QHeaderView::mouseReleaseEvent(event);
  // The base view may have flipped the indicator; the owner decides.
  ShowSortIndicator();
  int clicked = std::exchange(fClickedSection, -1);
  if (clicked < 0 && event->button() != Qt::LeftButton && event->button() == pressedButton && pressed >= 0 &&
      logicalIndexAt(point) == pressed)
    clicked = pressed;
  if (clicked >= 0) fTree.ClickHeader(clicked, VTHeaderButton(event->button()), shift, false);
}

void TVTHeaderEx::ShowSortIndicator() {
  const bool wereBlocked = blockSignals(true);
  setSortIndicatorShown(fSortColumn >= 0);
  setSortIndicator(fSortColumn, fSortDirection == TSortDirection::sdDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  blockSignals(wereBlocked);
}

int TVTHeaderEx::PixelsPerInch() const { return logicalDpiX(); }

void TVTHeaderEx::BeginUpdate() { fSections.BeginUpdate(); }

void TVTHeaderEx::EndUpdate() {
  fSections.EndUpdate();
  FillWithLastSection();
}

void TVTHeaderEx::FillWithLastSection() {
  // Widths, orders and visibility set by the program may give the last
  // section its own width or make another section the last: the header
  // finds its last visible section anew, which fills the free width at
  // once, not at the next resize.
  if (fSections.IsUpdating() || !stretchLastSection()) return;
  setStretchLastSection(false);
  // The width the last section has of its own is the least it fills with:
  // a stored width that filled a wider list would reach beyond this one.
  for (int position = count() - 1; position >= 0; --position) {
    const int section = logicalIndex(position);
    if (isSectionHidden(section)) continue;
    if (sectionSize(section) > defaultSectionSize()) resizeSection(section, defaultSectionSize());
    break;
  }
  setStretchLastSection(true);
}

int TVTHeaderEx::ColumnCount() const { return fModel.ColumnCount(); }

void TVTHeaderEx::ClearColumns() {
  fModel.ClearColumns();
  fSections.Clear();
  setSectionHidden(0, false);
  fSortColumn = -1;
  ShowSortIndicator();
}

void TVTHeaderEx::AddColumn() {
  const bool first = fModel.ColumnCount() == 0;
  fModel.AddColumn();
  if (first) {
    setSectionHidden(0, false);
    resizeSection(0, defaultSectionSize());
  }
  if (first && fTree.ShowMasterCheckbox()) fTree.SetShowMasterCheckbox(true);
}

void TVTHeaderEx::SetText(int pColumn, const std::string& pText, const std::string& pHint) {
  fModel.SetColumnText(pColumn, pText, pHint);
}

void TVTHeaderEx::SetAlignment(int pColumn, TAlignment pAlignment) { fModel.SetColumnAlignment(pColumn, pAlignment); }

int TVTHeaderEx::Position(int pColumn) const { return visualIndex(pColumn); }

void TVTHeaderEx::SetPosition(int pColumn, int pPosition) { moveSection(visualIndex(pColumn), pPosition); }

int TVTHeaderEx::Width(int pColumn) const { return fSections.Width(pColumn); }

void TVTHeaderEx::SetWidth(int pColumn, int pWidth) {
  fSections.SetWidth(pColumn, pWidth);
  FillWithLastSection();
}

void TVTHeaderEx::SetMinWidth(int pColumn, int pWidth) { fSections.SetMinWidth(pColumn, pWidth); }

bool TVTHeaderEx::Visible(int pColumn) const { return !isSectionHidden(pColumn); }

void TVTHeaderEx::SetVisible(int pColumn, bool pVisible) { fSections.SetVisible(pColumn, pVisible); }

void TVTHeaderEx::AddFixed(int pColumn) { fSections.AddFixed(pColumn); }

void TVTHeaderEx::SetSort(int pColumn, TSortDirection pDirection) {
  fSortColumn = pColumn;
  fSortDirection = pDirection;
  ShowSortIndicator();
  fTree.Invalidate();
}

void TVTHeaderEx::Click(int pColumn) { fTree.ClickHeader(pColumn); }

}  // namespace qel
