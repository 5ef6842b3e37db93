/*
 * Draws and runs the list's header on top of QHeaderView, with the column data itself kept in the
 * model. Column calls go to the model or to fSections, and those that can change the free width
 * end in Fill, which stretches one section over it. The signals of the base view come back through
 * the handlers set up in the constructor; fFilling tells them which resizes are the header's own.
 * Mouse input is collected on press, judged on release and passed to the tree's ClickHeader. The
 * sort arrow is redrawn from fSortColumn and fSortDirection after the base view has handled a
 * release.
 */
#include "ui/views/VirtualTreeHeader.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionHeader>
#include <algorithm>
#include <utility>

#include "ui/views/VirtualTreeModel.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {

namespace {

// Carries over Shift, Ctrl and Alt; other modifiers, such as Meta, are dropped.
TShiftState VTHeaderShift(Qt::KeyboardModifiers pModifiers) {
  TShiftState shift;
  if (pModifiers & Qt::ShiftModifier) shift.Include(TShiftStateFlag::ssShift);
  if (pModifiers & Qt::ControlModifier) shift.Include(TShiftStateFlag::ssCtrl);
  if (pModifiers & Qt::AltModifier) shift.Include(TShiftStateFlag::ssAlt);
  return shift;
}

// Buttons other than right and middle, the extra side buttons included, are reported as left.
TVTMouseButton VTHeaderButton(Qt::MouseButton pButton) {
  switch (pButton) {
    case Qt::RightButton: return TVTMouseButton::mbRight;
    case Qt::MiddleButton: return TVTMouseButton::mbMiddle;
    default: return TVTMouseButton::mbLeft;
  }
}

}  // namespace

// The connections made here tie the header together: sectionClicked only records the section for
// mouseReleaseEvent, while sectionResized and sectionMoved keep the filled section up to date and
// then tell the owner.
TVTHeaderEx::TVTHeaderEx(TVirtualStringTreeEx& pTree, TVirtualTreeModel& pModel)
    : QHeaderView(Qt::Horizontal, &pTree), fTree(pTree), fModel(pModel) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  // One column fills the free width (see Fill); a stretched section could
  // not be resized by the user.
  setStretchLastSection(false);
  setSortIndicatorShown(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(this, &QHeaderView::sectionClicked, this, [this](int section) { fClickedSection = section; });
  fTreeViewport = fTree.viewport();
  fTreeViewport->installEventFilter(this);
  // The header tells of a new width before its sections have it when it
  // lays them out itself (the last section filling the list): the notice
  // goes out once the change is done, one for a burst.
  fResizeNotice.setSingleShot(true);
  fResizeNotice.setInterval(0);
  connect(&fResizeNotice, &QTimer::timeout, this, [this] {
    // The section is taken out before the handler runs, so a handler that resizes a column can
    // queue a new notice.
    const int section = std::exchange(fResizedSection, -1);
    if (section >= 0 && fTree.Events().OnColumnResize) fTree.Events().OnColumnResize(section);
  });
  connect(this, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    // The filled width is the list's, not the column's: nobody stores it.
    if (fFilling) return;
    // The width is read back with sectionSize after this call rather than taken from size, so the
    // stored own width is the one the section has now.
    fSections.KeepMinWidth(section, size);
    // A width the user drags the filled section to is its own; another
    // section's new width changes what is free.
    if (section == fFilledSection)
      fFilledOwnWidth = sectionSize(section);
    else
      Fill();
    fResizedSection = section;
    fResizeNotice.start();
  });
  // A move can put another section at the right end, so the section to fill is chosen anew before
  // the owner hears of it. oldPosition is a visual position, not a column number.
  connect(this, &QHeaderView::sectionMoved, this, [this](int section, int oldPosition, int) {
    fSections.UpdateFirstSectionMovable();
    Fill();
    if (fTree.Events().OnHeaderDragged) fTree.Events().OnHeaderDragged(section, oldPosition);
  });
}

bool TVTHeaderEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fTreeViewport && event->type() == QEvent::Resize) Fill();
  return QHeaderView::eventFilter(watched, event);
}

void TVTHeaderEx::SetColorizeSortColumn(bool pValue) {
  if (fColorizeSortColumn == pValue) return;
  fColorizeSortColumn = pValue;
  fTree.Invalidate();
}

// The view shows one section even without columns, so the column count is checked too: that bare
// section gets no check box.
bool TVTHeaderEx::MasterShown() const {
  return fTree.ShowMasterCheckbox() && fTree.MasterCheckboxShown() && ColumnCount() > 0;
}

// Measures the label area of section 0 and puts a square of the small icon size at its leading
// edge, mirrored in a right-to-left layout. The empty rectangle contains no point, so the mouse
// handlers need no check of their own for a hidden box.
QRect TVTHeaderEx::MasterCheckboxRect() const {
  if (!MasterShown() || isSectionHidden(0)) return {};
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = QRect(sectionViewportPosition(0), 0, sectionSize(0), height());
  const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, &option, this);
  return QStyle::alignedRect(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, QSize(extent, extent), label);
}

// Draws the box into a transparent pixmap of the icon size, so that the header can show it as the
// icon of section 0. The indicator is centred: with an icon size of 16 and an indicator of 12 it
// starts at 2. An indicator larger than the icon is cut down to the icon's size.
QPixmap TVTHeaderEx::MasterCheckboxPixmap() const {
  QStyleOptionButton box;
  box.initFrom(this);
  const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  const qreal ratio = devicePixelRatioF();
  QPixmap pixmap(QSize(extent, extent) * ratio);
  // Has to be set before painting: the rectangles here are in logical pixels, while the pixmap was
  // created with the scaled size.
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
  // Comes after the switch because the switch sets only the mark; a disabled check state or a
  // disabled tree greys it out. The sunken look follows fMasterPressed, not the pressed check
  // states.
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
  // A left press on the box is kept from the base view, which would otherwise treat it as the
  // start of a section click, move or resize.
  if (event->button() == Qt::LeftButton && MasterCheckboxRect().contains(point)) {
    fMasterPressed = true;
    viewport()->update();
    event->accept();
    return;
  }
  QHeaderView::mousePressEvent(event);
}

// A release that ends a press on the box counts only if the pointer is still over the box. For
// other presses the base view works first and the click is handed to the tree last, so the owner's
// handler runs when the base view is done with the event.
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
  // Cleared so that only a sectionClicked sent by the base call below can fill it.
  fClickedSection = -1;
  QHeaderView::mouseReleaseEvent(event);
  // The base view may have flipped the indicator; the owner decides.
  ShowSortIndicator();
  int clicked = std::exchange(fClickedSection, -1);
  // The base view reports clicks of the left button only. For the others a click means the same
  // button pressed and released over the same section: a right press on section 2 released over
  // section 3 is none.
  if (clicked < 0 && event->button() != Qt::LeftButton && event->button() == pressedButton && pressed >= 0 &&
      logicalIndexAt(point) == pressed)
    clicked = pressed;
  if (clicked >= 0) fTree.ClickHeader(clicked, VTHeaderButton(event->button()), shift, false);
}

// Signals are blocked because setSortIndicator would emit sortIndicatorChanged, and this only
// shows a state already decided. The former blocking state is restored, so a caller that had
// blocked signals keeps them blocked.
void TVTHeaderEx::ShowSortIndicator() {
  const bool wereBlocked = blockSignals(true);
  setSortIndicatorShown(fSortColumn >= 0);
  setSortIndicator(fSortColumn, fSortDirection == TSortDirection::sdDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  blockSignals(wereBlocked);
}

int TVTHeaderEx::PixelsPerInch() const { return logicalDpiX(); }

void TVTHeaderEx::BeginUpdate() { fSections.BeginUpdate(); }

// Fill does nothing while fSections is updating, so the free width is given out here, after the
// update has ended.
void TVTHeaderEx::EndUpdate() {
  fSections.EndUpdate();
  Fill();
}

void TVTHeaderEx::resizeEvent(QResizeEvent* event) {
  QHeaderView::resizeEvent(event);
  Fill();
}

void TVTHeaderEx::SetFillColumn(int pColumn) {
  fFillColumn = pColumn;
  Fill();
}

// Without a usable fill column the search runs from the right by visual position. With columns
// shown in the order 2, 0, 1 it gives 1, or 0 if column 1 is hidden. It gives -1 when no section
// is shown.
int TVTHeaderEx::SectionToFill() const {
  if (fFillColumn >= 0 && fFillColumn < count() && !isSectionHidden(fFillColumn)) return fFillColumn;
  for (int position = count() - 1; position >= 0; --position)
    if (const int section = logicalIndex(position); section >= 0 && !isSectionHidden(section)) return section;
  return -1;
}

// fFilling makes the sectionResized handler return at once, so this width is neither stored as the
// column's own nor reported through OnColumnResize.
void TVTHeaderEx::ResizeToFill(int pSection, int pWidth) {
  if (sectionSize(pSection) == pWidth) return;
  const bool wasFilling = std::exchange(fFilling, true);
  resizeSection(pSection, pWidth);
  fFilling = wasFilling;
}

void TVTHeaderEx::Fill() {
  // Only shown sections are measured: showing a hidden one to read it would
  // lay the header out anew.
  if (fSections.IsUpdating() || fFilling) return;
  const int section = SectionToFill();
  // When the filling section changes, the old one must shrink back before the new one is measured
  // and the free width computed. The old one may be gone or hidden by now, hence the checks.
  if (section != fFilledSection) {
    if (fFilledSection >= 0 && fFilledSection < count() && !isSectionHidden(fFilledSection))
      ResizeToFill(fFilledSection, fFilledOwnWidth);
    fFilledSection = section;
    fFilledOwnWidth = section >= 0 ? sectionSize(section) : 0;
  }
  if (section < 0) return;
  int others = 0;
  for (int other = 0; other < count(); ++other)
    if (other != section && !isSectionHidden(other)) others += sectionSize(other);
  // The tree's viewport: the header's own is as wide while it is shown and
  // keeps a stale width while it is hidden.
  const int width = fTreeViewport ? fTreeViewport->width() : viewport()->width();
  // With a list 500 wide, other sections of 300 and an own width of 150, the section gets 200. At
  // a list width of 400 only 100 would be free, so it stays at 150 and the sections reach past the
  // edge.
  ResizeToFill(section, std::max(fFilledOwnWidth, width - others));
}

int TVTHeaderEx::ColumnCount() const { return fModel.ColumnCount(); }

// The fill state is reset so that the next Fill does not restore a width from a column that is
// gone. Section 0 is shown again because the model keeps one column even when empty.
void TVTHeaderEx::ClearColumns() {
  fModel.ClearColumns();
  fSections.Clear();
  fFillColumn = -1;
  fFilledSection = -1;
  setSectionHidden(0, false);
  fSortColumn = -1;
  ShowSortIndicator();
}

void TVTHeaderEx::AddColumn() {
  const bool first = fModel.ColumnCount() == 0;
  fModel.AddColumn();
  // The first column takes over the section that was already there, which may still be hidden or
  // have an old width.
  if (first) {
    setSectionHidden(0, false);
    resizeSection(0, defaultSectionSize());
  }
  // The box needs a column, see MasterShown, so the setting is applied again once the first one
  // exists.
  if (first && fTree.ShowMasterCheckbox()) fTree.SetShowMasterCheckbox(true);
  Fill();
}

// pColumn must exist: the model looks it up with a bounds check that throws std::out_of_range.
void TVTHeaderEx::SetText(int pColumn, const std::string& pText, const std::string& pHint) {
  fModel.SetColumnText(pColumn, pText, pHint);
}

std::string TVTHeaderEx::Text(int pColumn) const { return fModel.ColumnText(pColumn); }

void TVTHeaderEx::SetAlignment(int pColumn, TAlignment pAlignment) { fModel.SetColumnAlignment(pColumn, pAlignment); }

int TVTHeaderEx::Position(int pColumn) const { return visualIndex(pColumn); }

void TVTHeaderEx::SetPosition(int pColumn, int pPosition) { moveSection(visualIndex(pColumn), pPosition); }

// For the filled section this is not the size on screen: one stretched from 150 to 200 answers
// 150.
int TVTHeaderEx::Width(int pColumn) const {
  if (pColumn == fFilledSection && !isSectionHidden(pColumn)) return fFilledOwnWidth;
  return fSections.Width(pColumn);
}

void TVTHeaderEx::SetWidth(int pColumn, int pWidth) {
  fSections.SetWidth(pColumn, pWidth);
  // Needed because Qt sends no sectionResized when the section already has that size: a column
  // stretched to 200 and then set to 200 would otherwise keep its old own width.
  if (pColumn == fFilledSection && !isSectionHidden(pColumn)) fFilledOwnWidth = sectionSize(pColumn);
  Fill();
}

void TVTHeaderEx::SetMinWidth(int pColumn, int pWidth) { fSections.SetMinWidth(pColumn, pWidth); }

bool TVTHeaderEx::Visible(int pColumn) const { return !isSectionHidden(pColumn); }

void TVTHeaderEx::SetVisible(int pColumn, bool pVisible) {
  // Compared before anything changes; hidden equal to the wanted visibility means the state is
  // about to flip. Setting the same state again sends no event.
  const bool changed = isSectionHidden(pColumn) == pVisible;
  // A hidden column keeps its own width, not the one it filled with.
  if (!pVisible && pColumn == fFilledSection) {
    ResizeToFill(pColumn, fFilledOwnWidth);
    // The section no longer counts as filled, so Fill picks another one.
    fFilledSection = -1;
  }
  fSections.SetVisible(pColumn, pVisible);
  Fill();
  if (changed && !fSections.IsUpdating() && fTree.Events().OnColumnVisibilityChanged)
    fTree.Events().OnColumnVisibilityChanged(pColumn, pVisible);
}

void TVTHeaderEx::AddFixed(int pColumn) { fSections.AddFixed(pColumn); }

void TVTHeaderEx::SetSort(int pColumn, TSortDirection pDirection) {
  fSortColumn = pColumn;
  fSortDirection = pDirection;
  ShowSortIndicator();
  fTree.Invalidate();
}

void TVTHeaderEx::Click(int pColumn) { fTree.ClickHeader(pColumn); }

}  // namespace qel
