/*
 * Shows the base tree's nodes in a Qt tree view and turns Qt's events into calls of the handlers
 * the owner installed. The model tells the view of the nodes, and appended rows may reach it late,
 * so code that needs an index flushes them first. Selection requests go to the selection model,
 * whose signal then writes the node flags. The paired hooks for removing, clearing and reordering
 * rows hold that mirror still until the model has finished. Hit tests and display rectangles share
 * one cell layout, and drags keep their state between enter, move and drop.
 */
#include "ui/views/VirtualTreeView.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <optional>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>
#include <utility>

#include "ui/kit/SystemImageList.h"
#include "ui/views/VirtualTreeDelegate.h"
#include "ui/views/VirtualTreeHeader.h"
#include "ui/views/VirtualTreeModel.h"

namespace qel {

namespace {

// Whether the drag now over a list entered it with the right button.
bool gVirtualTreeRightButtonDrag = false;

// The buttons default to none, so key events report the modifier keys alone.
TShiftState VTViewShift(Qt::KeyboardModifiers pModifiers, Qt::MouseButtons pButtons = Qt::NoButton) {
  TShiftState shift;
  if (pModifiers & Qt::ShiftModifier) shift.Include(TShiftStateFlag::ssShift);
  if (pModifiers & Qt::ControlModifier) shift.Include(TShiftStateFlag::ssCtrl);
  if (pModifiers & Qt::AltModifier) shift.Include(TShiftStateFlag::ssAlt);
  if (pButtons & Qt::LeftButton) shift.Include(TShiftStateFlag::ssLeft);
  if (pButtons & Qt::RightButton) shift.Include(TShiftStateFlag::ssRight);
  if (pButtons & Qt::MiddleButton) shift.Include(TShiftStateFlag::ssMiddle);
  return shift;
}

// Buttons other than right and middle, such as the side buttons, are reported as left.
TVTMouseButton VTViewButton(Qt::MouseButton pButton) {
  switch (pButton) {
    case Qt::RightButton: return TVTMouseButton::mbRight;
    case Qt::MiddleButton: return TVTMouseButton::mbMiddle;
    default: return TVTMouseButton::mbLeft;
  }
}

TPoint VTViewPoint(const QPoint& pPoint) { return {pPoint.x(), pPoint.y()}; }

// The drop action that carries out an effect; with several effects the
// copy, which leaves the source alone.
Qt::DropAction VTViewDropAction(std::uint32_t pEffect) {
  // A single move or link is matched exactly before the copy bit is looked at. Copy with move
  // passes both comparisons and gives a copy; move with link gives a move; no effect gives
  // IgnoreAction.
  if (pEffect == kDropEffectMove) return Qt::MoveAction;
  if (pEffect == kDropEffectLink) return Qt::LinkAction;
  if ((pEffect & kDropEffectCopy) != 0) return Qt::CopyAction;
  if ((pEffect & kDropEffectMove) != 0) return Qt::MoveAction;
  if ((pEffect & kDropEffectLink) != 0) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

// Holds the mirror of the selection still while rows change.
class TVTViewStructureChange {
 public:
  explicit TVTViewStructureChange(int& pCount) : fCount(pCount) { ++fCount; }
  ~TVTViewStructureChange() { --fCount; }
  TVTViewStructureChange(const TVTViewStructureChange&) = delete;
  TVTViewStructureChange& operator=(const TVTViewStructureChange&) = delete;

 private:
  int& fCount;
};

// Keeps a widget from taking repaint requests while it lives. The attribute
// is set directly: setUpdatesEnabled(true) would repaint the widget itself.
class TVTViewQuietViewport {
 public:
  // The former state is kept and put back, so a viewport that was already quiet stays quiet
  // afterwards.
  explicit TVTViewQuietViewport(QWidget& pWidget)
      : fWidget(pWidget), fWasQuiet(pWidget.testAttribute(Qt::WA_UpdatesDisabled)) {
    fWidget.setAttribute(Qt::WA_UpdatesDisabled, true);
  }
  ~TVTViewQuietViewport() { fWidget.setAttribute(Qt::WA_UpdatesDisabled, fWasQuiet); }
  TVTViewQuietViewport(const TVTViewQuietViewport&) = delete;
  TVTViewQuietViewport& operator=(const TVTViewQuietViewport&) = delete;

 private:
  QWidget& fWidget;
  bool fWasQuiet;
};

}  // namespace

TVirtualStringTreeEx::TVirtualStringTreeEx(QWidget* pParent)
    : QTreeView(pParent),
      fModel(new TVirtualTreeModel(*this, this)),
      fHeader(new TVTHeaderEx(*this, *fModel)),
      fDelegate(new TVirtualTreeDelegate(*this)) {
  // The header, model and delegate are installed before the connections below, because setModel
  // gives the view a new selection model and a connection to an earlier one would hear nothing.
  setHeader(fHeader);
  setModel(fModel);
  setItemDelegate(fDelegate);
  // With uniform heights the view measures one row and multiplies, instead of asking for the
  // height of each row.
  setUniformRowHeights(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // The owner sorts (OnHeaderClick); the header stays clickable.
  setSortingEnabled(false);
  fHeader->setSectionsClickable(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  setDropIndicatorShown(false);
  // Without tracking, mouse moves would arrive only while a button is held, and OnMouseMove would
  // miss plain hovering.
  setMouseTracking(true);
  setAutoScroll(true);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // SelectionChanged restarts this timer, so a burst of selection changes ends in one OnChange
  // after the last of them.
  fChangeTimer.setSingleShot(true);
  fChangeTimer.setInterval(200);
  fAppendedRowsTimer.setSingleShot(true);
  // The clock restarts after the flush, so the next batch is paced from the moment these rows were
  // shown.
  connect(&fAppendedRowsTimer, &QTimer::timeout, this, [this] {
    FlushAppendedRows();
    fSinceAppendedRowsShown.start();
  });
  fDelayedEditTimer.setSingleShot(true);
  connect(&fDelayedEditTimer, &QTimer::timeout, this, [this] { DelayedEditDue(); });
  connect(&fChangeTimer, &QTimer::timeout, this, [this] {
    if (Events().OnChange) Events().OnChange(FocusedNode());
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            ViewSelectionChanged(selected, deselected);
          });
  connect(this, &QObject::objectNameChanged, this, [this] { UpdateAccessibleName(); });
}

TVirtualStringTreeEx::~TVirtualStringTreeEx() {
  // The model goes first, while the tree it asks still lives.
  setModel(nullptr);
  // As a child of this object the model would otherwise be deleted in QObject's destructor, when
  // the tree's own members are gone. Deleting it here also takes it off the list of children, so
  // it is not deleted twice.
  delete fModel;
}

IColumnSetHeader& TVirtualStringTreeEx::Header() { return *fHeader; }
const IColumnSetHeader& TVirtualStringTreeEx::Header() const { return *fHeader; }

// --- rows ---

void TVirtualStringTreeEx::FlushAppendedRows() const {
  // The node list can be longer than what the model has announced; this closes the gap and does
  // nothing when there is none. It is const because lookups such as hit tests need it too. The
  // kind of layout is noted before the rows are announced, and a full layout already pending is
  // not weakened to RowsOutOfSight.
  const int shown = fModel->ShownRows();
  if (shown >= static_cast<int>(RootNodeCount())) return;
  // Rows appended below the viewport change the scroll range alone.
  if (fPendingLayout == TPendingLayout::None && shown >= FirstRowOutOfSight())
    fPendingLayout = TPendingLayout::RowsOutOfSight;
  else
    NoteRowsChanged();
  fModel->ShowAppendedRows(static_cast<int>(RootNodeCount()));
}

int TVirtualStringTreeEx::FirstRowOutOfSight() const {
  // Guards the divisions below against a height of zero.
  const int rowHeight = std::max(1, fNodeHeight);
  const int scrolled = verticalScrollBar()->value();
  // Worked example in pixels: height 20, scrolled by 50 and a viewport of 100 give first row 2 and
  // the result 2 + 5 + 2 = 9. Rows 2 to 7 are at least partly visible, so the result errs on the
  // side of counting a row as visible.
  const int firstRow = verticalScrollMode() == QAbstractItemView::ScrollPerItem ? scrolled : scrolled / rowHeight;
  // A row cut at the top and one cut at the bottom.
  return firstRow + viewport()->height() / rowHeight + 2;
}

void TVirtualStringTreeEx::doItemsLayout() {
  // The pending kind is taken and reset before the base layout runs, so a change noted from here
  // on counts for the next layout.
  const bool outOfSight = std::exchange(fPendingLayout, TPendingLayout::None) == TPendingLayout::RowsOutOfSight;
  // The base layout repaints the whole viewport; with rows added only below
  // it, the rows on screen stay as they are and the scroll bar, which
  // repaints itself, shows the new range. A list that streams in hits would
  // otherwise repaint every cell at each batch.
  std::optional<TVTViewQuietViewport> quiet;
  // The guard lives until the end of the method, so the viewport accepts repaints again once the
  // base layout is done.
  if (outOfSight) quiet.emplace(*viewport());
  QTreeView::doItemsLayout();
}

void TVirtualStringTreeEx::RowsAboutToBeInserted(std::uint32_t pFirst, std::uint32_t pLast) {
  // Inside an update the insertion is not announced; UpdateEnded shows the rows later. The
  // decision is stored because RowsInserted must follow the same path as this call.
  fDeferredInsert = UpdateCount() > 0;
  if (fDeferredInsert) return;
  // The model must know the earlier rows before the new range is announced, or the row numbers
  // would not fit its count.
  FlushAppendedRows();
  NoteRowsChanged();
  fModel->BeginInsert(static_cast<int>(pFirst), static_cast<int>(pLast));
}

void TVirtualStringTreeEx::RowsInserted() {
  // EndInsert runs only if BeginInsert did; the flag is cleared for the next insertion either way.
  if (!std::exchange(fDeferredInsert, false)) fModel->EndInsert(static_cast<int>(RootNodeCount()));
}

void TVirtualStringTreeEx::RowsAboutToBeRemoved(std::uint32_t pFirst, std::uint32_t pLast) {
  FlushAppendedRows();
  NoteRowsChanged();
  // From here until RowsRemoved, ViewSelectionChanged ignores the selection model's signals,
  // because row numbers and nodes may not match while rows go. The two hooks must come in pairs,
  // or the count stays raised and the node flags stop following the selection.
  ++fStructureChanging;
  fModel->BeginRemove(static_cast<int>(pFirst), static_cast<int>(pLast));
}

void TVirtualStringTreeEx::RowsRemoved() {
  // The count drops only after the model has finished, so signals sent during EndRemove are still
  // ignored.
  fModel->EndRemove(static_cast<int>(RootNodeCount()));
  --fStructureChanging;
}

void TVirtualStringTreeEx::RowsAboutToBeCleared() {
  // Appended rows not yet shown are not flushed first, since they go away with the others.
  NoteRowsChanged();
  ++fStructureChanging;
  fModel->BeginClear();
}

void TVirtualStringTreeEx::RowsCleared() {
  fModel->EndClear();
  --fStructureChanging;
}

void TVirtualStringTreeEx::LayoutAboutToBeChanged() {
  // Rows not shown yet are announced first, so that the reordering covers the full list and not
  // just the part the view knows.
  FlushAppendedRows();
  NoteRowsChanged();
  ++fStructureChanging;
  fModel->BeginReorder();
}

void TVirtualStringTreeEx::LayoutChanged() {
  fModel->EndReorder();
  --fStructureChanging;
}

void TVirtualStringTreeEx::RowChanged(PVirtualNode pNode) {
  // A row the view has not been shown yet is read afresh when it is; telling
  // the view of it now would show every appended row at once.
  fModel->NotifyRowChanged(pNode);
}

// Item views paint on their viewport, so the repaint is asked of that and not of the header
// widget.
void TVirtualStringTreeEx::MasterCheckStateChanged() { fHeader->viewport()->update(); }

// No painting happens inside an update (it runs on the GUI thread and the
// model tells the view of its rows only at the end); the view repaints what
// the changes touch, not the whole list after every update.
void TVirtualStringTreeEx::UpdateStarted() {}

void TVirtualStringTreeEx::UpdateEnded() { ShowAppendedRowsPaced(); }

// Limits how often a growing list is shown. While the visible part has room, rows appear at once;
// when it is full, they appear at most about every 200 ms.
void TVirtualStringTreeEx::ShowAppendedRowsPaced() {
  constexpr int kAppendedRowsInterval = 200;
  const int shown = fModel->ShownRows();
  if (shown >= static_cast<int>(RootNodeCount())) return;
  // The rows shown fill the viewport: the appended ones are out of sight.
  // Reckoned from the row height: asking the view where its rows are would
  // make it lay out every row now.
  const bool viewportFull = shown >= FirstRowOutOfSight();
  // The first batch finds the clock not started and is shown immediately.
  if (!viewportFull || !fSinceAppendedRowsShown.isValid() ||
      fSinceAppendedRowsShown.elapsed() >= kAppendedRowsInterval) {
    // This flush also covers what a waiting timer would have shown.
    fAppendedRowsTimer.stop();
    FlushAppendedRows();
    fSinceAppendedRowsShown.start();
    return;
  }
  // A running timer is left alone; restarting it at each batch would put the rows off for as long
  // as batches keep coming. If the last showing was 150 ms ago, the timer waits the remaining 50
  // ms.
  if (!fAppendedRowsTimer.isActive())
    fAppendedRowsTimer.start(static_cast<int>(kAppendedRowsInterval - fSinceAppendedRowsShown.elapsed()));
}

PVirtualNode TVirtualStringTreeEx::NodeOfIndex(const QModelIndex& pIndex) const {
  // An invalid index, or one from another model, gives null rather than a node that merely has the
  // same row number.
  return pIndex.isValid() && pIndex.model() == fModel ? RowOrNull(pIndex.row()) : nullptr;
}

// --- selection: the selection model decides, the node flags follow ---

void TVirtualStringTreeEx::RequestSelection(PVirtualNode pNode, bool pSelected) {
  // The row needs an index before it can be selected. The node's flag is not written here: it
  // changes when the selection model's signal reaches ViewSelectionChanged.
  FlushAppendedRows();
  const QModelIndex index = fModel->IndexOf(pNode, 0);
  if (!index.isValid()) return;
  selectionModel()->select(index, (pSelected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                      QItemSelectionModel::Rows);
}

void TVirtualStringTreeEx::RequestSelectAll() {
  FlushAppendedRows();
  // With no rows the range would end at row -1.
  if (fModel->ShownRows() == 0) return;
  const QItemSelection all(fModel->index(0, 0), fModel->index(fModel->ShownRows() - 1, 0));
  selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TVirtualStringTreeEx::RequestInvertSelection() {
  FlushAppendedRows();
  if (fModel->ShownRows() == 0) return;
  const QItemSelection all(fModel->index(0, 0), fModel->index(fModel->ShownRows() - 1, 0));
  // Toggle flips each row in one step, so a single signal carries both the rows gained and the
  // rows lost.
  selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void TVirtualStringTreeEx::RequestClearSelection() { selectionModel()->clearSelection(); }

// Starting a running timer begins its interval anew, which delays OnChange until the selection
// rests.
void TVirtualStringTreeEx::SelectionChanged() { fChangeTimer.start(); }

void TVirtualStringTreeEx::ViewSelectionChanged(const QItemSelection& pSelected, const QItemSelection& pDeselected) {
  // While rows are being removed, cleared or reordered, a row number in the signal may stand for a
  // different node.
  if (fStructureChanging > 0) return;
  const QItemSelectionModel& selection = *selectionModel();
  // The two lists only say which rows to look at; the new state of each comes from the selection
  // model. Partly deselected or repeated rows therefore end with the right flag, whichever list
  // names them.
  for (const QItemSelection* delta : {&pDeselected, &pSelected})
    for (const QItemSelectionRange& range : *delta)
      for (int row = range.top(); row <= range.bottom(); ++row)
        ApplySelection(RowOrNull(row), selection.isRowSelected(row, {}));
  // Called once after the whole batch, not per row, when the flags agree with the selection model
  // again.
  FinishSelectionChanges();
}

PVirtualNode TVirtualStringTreeEx::FocusedNode() const {
  // Only a row the view shows can be its current one.
  return NodeOfIndex(currentIndex());
}

void TVirtualStringTreeEx::SetFocusedNode(PVirtualNode pNode) {
  FlushAppendedRows();
  // NoUpdate moves the current row and leaves the selection as it is.
  selectionModel()->setCurrentIndex(fModel->IndexOf(pNode, 0), QItemSelectionModel::NoUpdate);
  if (pNode != nullptr) scrollTo(fModel->IndexOf(pNode, 0));
}

// --- painting ---

void TVirtualStringTreeEx::InvalidateNode(PVirtualNode pNode) {
  // A row not shown yet is painted afresh when it is.
  const QModelIndex index = fModel->IndexOf(pNode, 0);
  if (!index.isValid()) return;
  // The rectangle of column 0 gives only the top and height; the update spans the viewport's
  // width, so the other columns are repainted too.
  const QRect row = visualRect(index);
  viewport()->update(QRect(0, row.top(), viewport()->width(), row.height()));
}

void TVirtualStringTreeEx::Invalidate() { viewport()->update(); }

int TVirtualStringTreeEx::CheckBoxSize() const { return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this); }

int TVirtualStringTreeEx::IconSize() const { return TQtSystemImageList::ScaledSmallPixels(); }

// Returns -1 for no image: no node, a column other than the main one, no handler, or a handler
// that leaves the index alone. pGhosted is reset first, so the caller finds a defined value in
// each of these cases.
int TVirtualStringTreeEx::ImageIndex(PVirtualNode pNode, int pModelColumn, bool pSelected, bool& pGhosted) const {
  pGhosted = false;
  int index = -1;
  const int column = fModel->EventColumn(pModelColumn);
  if (pNode == nullptr || column != MainColumn() || !Events().OnGetImageIndex) return -1;
  Events().OnGetImageIndex(pNode, pSelected ? TImageKind::ikSelected : TImageKind::ikNormal, column, pGhosted, index);
  return index;
}

// The second source of images beside ImageIndex, under the same main-column rule; a null icon
// means there is none.
QIcon TVirtualStringTreeEx::ImageIcon(PVirtualNode pNode, int pModelColumn, bool pSelected) const {
  if (pNode == nullptr || !fOnGetImageIcon || fModel->EventColumn(pModelColumn) != MainColumn()) return {};
  return fOnGetImageIcon(pNode, pSelected ? TImageKind::ikSelected : TImageKind::ikNormal);
}

TVirtualTreeCellLayout TVirtualStringTreeEx::CellLayout(PVirtualNode pNode, int pModelColumn, const QRect& pCell) const {
  // TRect's right and bottom are exclusive, while QRect::right() is left + width - 1. Computed
  // from the width, a cell at 100 that is 200 wide ends at 300, not 299.
  const TRect cell{pCell.left(), pCell.top(), pCell.left() + pCell.width(), pCell.top() + pCell.height()};
  const bool main = fModel->EventColumn(pModelColumn) == MainColumn();
  // A size of 0 makes the layout leave the check box out, and the text moves left into its place.
  const int check = main && pNode != nullptr && pNode->CheckType == TCheckType::ctCheckBox ? CheckBoxSize() : 0;
  bool ghosted = false;
  const bool selected = pNode != nullptr && pNode->Selected;
  // Either source of images is enough to reserve the icon's space. The second is asked only when
  // the first gives no index.
  const bool hasImage = ImageIndex(pNode, pModelColumn, selected, ghosted) >= 0 ||
                        !ImageIcon(pNode, pModelColumn, selected).isNull();
  const int icon = main && hasImage ? IconSize() : 0;
  return LayoutVirtualTreeCell(cell, check, icon);
}

QColor TVirtualStringTreeEx::ColumnTint(int pModelColumn) const {
  // An invalid colour tells the caller that the column keeps the plain background.
  if (!IsTintedSortColumn(fHeader->ColorizeSortColumn(), fHeader->SortColumn(), fHeader->ColumnCount(), pModelColumn))
    return {};
  const QColor base = palette().color(QPalette::Base);
  // TColor holds red in the lowest byte, unlike QRgb, so the channels are packed and unpacked by
  // hand: red 255, green 128 and blue 0 become 0x0080FF.
  const TColor tinted = SortColumnTint(static_cast<TColor>(base.red() | (base.green() << 8) | (base.blue() << 16)));
  return QColor(tinted & 0xFF, (tinted >> 8) & 0xFF, (tinted >> 16) & 0xFF);
}

void TVirtualStringTreeEx::paintEvent(QPaintEvent* event) {
  // The base paints the rows first, so the message and whatever OnAfterPaint draws lie on top of
  // them.
  QTreeView::paintEvent(event);
  QPainter painter(viewport());
  if (fModel->ShownRows() == 0 && !fEmptyListMessage.empty()) {
    // Saved and restored so that OnAfterPaint gets the painter without the message's pen.
    painter.save();
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(fEmptyListMessage));
    painter.restore();
  }
  if (Events().OnAfterPaint) Events().OnAfterPaint(painter);
}

void TVirtualStringTreeEx::SetEmptyListMessage(std::string pMessage) {
  fEmptyListMessage = std::move(pMessage);
  viewport()->update();
}

void TVirtualStringTreeEx::SetHint(std::string pHint) {
  if (fHint == pHint) return;
  fHint = std::move(pHint);
  // A new text appears with the next tool tip event; an empty one takes down a tip that is still
  // on screen.
  if (fHint.empty()) QToolTip::hideText();
}

void TVirtualStringTreeEx::SetDefaultNodeHeight(int pHeight) {
  // Heights below 1 become 1. A new height moves the rows, so the change is noted as one that the
  // next layout must repaint in full.
  fNodeHeight = std::max(pHeight, 1);
  NoteRowsChanged();
  scheduleDelayedItemsLayout();
}

void TVirtualStringTreeEx::SetShowGridLines(bool pValue) {
  fShowGridLines = pValue;
  viewport()->update();
}

void TVirtualStringTreeEx::SetChangeDelay(int pMilliseconds) { fChangeTimer.setInterval(std::max(pMilliseconds, 0)); }

bool TVirtualStringTreeEx::viewportEvent(QEvent* event) {
  // One hint serves the whole list. The event ends here, so the base view does not show tool tips
  // of single items.
  if (event->type() == QEvent::ToolTip) {
    const auto* const help = static_cast<QHelpEvent*>(event);
    if (fHint.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(fHint), viewport());
    return true;
  }
  return QTreeView::viewportEvent(event);
}

// --- hit tests ---

THitInfo TVirtualStringTreeEx::GetHitTestInfoAt(TPoint pPoint) const {
  // Points are in viewport coordinates. A point on no row gives hiNowhere and leaves the node and
  // column at their defaults.
  THitInfo info;
  const QPoint point(pPoint.X, pPoint.Y);
  QModelIndex index = indexAt(point);
  // Rows not yet shown to the view lie below a full viewport: only a point
  // past the shown rows may need them (painting asks for the top row).
  if (!index.isValid() && fModel->ShownRows() < static_cast<int>(RootNodeCount())) {
    FlushAppendedRows();
    index = indexAt(point);
  }
  const PVirtualNode node = NodeOfIndex(index);
  if (node == nullptr) {
    info.HitPositions = THitPositions{THitPosition::hiNowhere};
    return info;
  }
  info.HitNode = node;
  info.HitColumn = fModel->EventColumn(index.column());
  const TVirtualTreeCellLayout layout = CellLayout(node, index.column(), visualRect(index));
  // The label is the text plus a margin on both sides: a text 46 pixels wide counts as 50.
  const int textWidth = fontMetrics().horizontalAdvance(QString::fromStdString(fModel->CellText(node, index.column()))) +
                        2 * kVirtualTreeCellMargin;
  info.HitPositions = VirtualTreeCellHitPositions(layout, pPoint, textWidth);
  return info;
}

TRect TVirtualStringTreeEx::GetDisplayRect(PVirtualNode pNode, int pColumn) const {
  // Flushes only for a node past the shown rows: with 100 rows shown, indexes 0 to 99 need
  // nothing.
  if (pNode != nullptr && static_cast<int>(pNode->Index) >= fModel->ShownRows()) FlushAppendedRows();
  const QModelIndex index = fModel->IndexOf(pNode, pColumn);
  if (!index.isValid()) return {};
  // The result is the text part of the cell, without check box and icon; a node or column without
  // an index gives an empty rectangle.
  return CellLayout(pNode, index.column(), visualRect(index)).TextRect;
}

TPoint TVirtualStringTreeEx::ClientToScreen(TPoint pPoint) const {
  return VTViewPoint(viewport()->mapToGlobal(QPoint(pPoint.X, pPoint.Y)));
}

// --- editing ---

bool TVirtualStringTreeEx::EditNode(PVirtualNode pNode, int pColumn) {
  // The row may have been appended just now and would have no index yet.
  FlushAppendedRows();
  const QModelIndex index = fModel->IndexOf(pNode, pColumn);
  if (!index.isValid() || IsEditing()) return false;
  scrollTo(index);
  // AllEditTriggers passes the trigger check whatever the list's own edit triggers are. The call
  // goes through the override below, so OnEditing can still refuse.
  return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

bool TVirtualStringTreeEx::IsEditing() const { return state() == QAbstractItemView::EditingState; }

// A click on a selected row only starts a timer; other triggers ask OnEditing and then open the
// editor at once. The base view calls this for many events, so false is a normal answer and not an
// error.
bool TVirtualStringTreeEx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (trigger == QAbstractItemView::SelectedClicked) {
    // The click may be the first of a double click, which opens the item:
    // nothing is asked or edited before the double-click interval is over.
    // Only the main column's text is edited by a click; the other columns
    // show values of the item, not its name.
    if (index.isValid() && state() != QAbstractItemView::EditingState && (editTriggers() & trigger) != 0 &&
        fModel->EventColumn(index.column()) == MainColumn()) {
      // The persistent index follows the row when others are inserted or removed, and the node is
      // kept beside it so that DelayedEditDue can tell whether the row still holds the same item.
      fDelayedEditIndex = index;
      fDelayedEditNode = NodeOfIndex(index);
      fDelayedEditTimer.start(QApplication::doubleClickInterval());
    }
    return false;
  }
  // Repeats the conditions under which the base would open an editor, so OnEditing is not asked
  // for events that cannot lead to one.
  const bool wouldEdit = index.isValid() && state() != QAbstractItemView::EditingState &&
                         (trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger) != 0);
  if (wouldEdit) {
    bool allowed = true;
    if (Events().OnEditing) Events().OnEditing(NodeOfIndex(index), fModel->EventColumn(index.column()), allowed);
    // With NoEditTriggers the base still hands the event to the delegate but opens no editor.
    if (!allowed) return QTreeView::edit(index, QAbstractItemView::NoEditTriggers, event);
  }
  const bool editing = QTreeView::edit(index, trigger, event);
  // The editor exists only after the base call, so its selection cannot be set earlier.
  if (wouldEdit && editing) fDelegate->ApplyEditorSelection();
  return editing;
}

void TVirtualStringTreeEx::DelayedEditDue() {
  // Both fields are emptied before the edit starts, so nothing stays behind from this click. The
  // edit then uses AllEditTriggers, because SelectedClicked would only start the timer again.
  const QPersistentModelIndex index = std::exchange(fDelayedEditIndex, QPersistentModelIndex());
  const PVirtualNode node = std::exchange(fDelayedEditNode, nullptr);
  // Only the row clicked, still there and still selected, is edited.
  if (!index.isValid() || NodeOfIndex(index) != node || !selectionModel()->isRowSelected(index.row(), index.parent()))
    return;
  (void)edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

// Called on a key press, a mouse press, a double click and the loss of focus, each of which means
// that the earlier click was not a wish to rename.
void TVirtualStringTreeEx::CancelDelayedEdit() {
  fDelayedEditTimer.stop();
  fDelayedEditIndex = QPersistentModelIndex();
  fDelayedEditNode = nullptr;
}

// --- keys and mouse ---

void TVirtualStringTreeEx::keyPressEvent(QKeyEvent* event) {
  // A key the in-place editor left to its parents (the line edit passes
  // Return on after it ended the edit) is no command for the rows: Return
  // would open the item being renamed, and a dialog holding the list would
  // take it for its default button.
  if (IsEditing() && !hasFocus()) {
    event->accept();
    return;
  }
  // Comes after the check above, so keys that belong to an open editor do not get here.
  CancelDelayedEdit();
  TVTKey key{event->key(), VTViewShift(event->modifiers())};
  if (Events().OnKeyDown) Events().OnKeyDown(key);
  // A handler takes the key by setting it to 0; the base view then does not move or search with
  // it.
  if (key.Key == 0) {
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void TVirtualStringTreeEx::keyboardSearch(const QString& search) {
  if (search.isEmpty() || RootNodeCount() == 0) return;
  FlushAppendedRows();
  // Keys typed within the interval extend the search text: "a" and then "b" look for "ab". After a
  // longer pause the text starts afresh.
  const bool goesOn = fSearchClock.isValid() && fSearchClock.elapsed() < QApplication::keyboardInputInterval();
  fSearchText = goesOn ? fSearchText + search.toStdString() : search.toStdString();
  fSearchClock.restart();
  const PVirtualNode current = FocusedNode();
  const std::uint32_t count = RootNodeCount();
  // The search begins at the focused row itself, so a row that still matches the longer text keeps
  // the focus.
  const std::uint32_t start = current != nullptr ? current->Index : 0;
  const int mainColumn = std::max(MainColumn(), 0);
  for (std::uint32_t step = 0; step < count; ++step) {
    // The modulo wraps past the end: with 5 rows and row 3 focused, the order is 3, 4, 0, 1, 2.
    const PVirtualNode node = NodeAt((start + step) % count);
    // Zero means a match, so a handler that leaves the value alone skips the row.
    int result = 1;
    if (Events().OnIncrementalSearch) {
      Events().OnIncrementalSearch(node, fSearchText, result);
    } else {
      const QString text = QString::fromStdString(fModel->CellText(node, mainColumn));
      result = text.startsWith(QString::fromStdString(fSearchText), Qt::CaseInsensitive) ? 0 : 1;
    }
    if (result != 0) continue;
    const QModelIndex index = fModel->IndexOf(node, 0);
    // The row found becomes both the current and the only selected one. Without a match, focus and
    // selection stay as they were.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    return;
  }
}

// pNode receives the node under the point even when the check box is missed, so the result and not
// the pointer tells whether to toggle.
bool TVirtualStringTreeEx::IsCheckBoxHit(const QPoint& pPoint, PVirtualNode& pNode) const {
  const THitInfo hit = GetHitTestInfoAt(VTViewPoint(pPoint));
  pNode = hit.HitNode;
  return pNode != nullptr && hit.HitPositions.Contains(THitPosition::hiOnItemCheckbox);
}

void TVirtualStringTreeEx::mousePressEvent(QMouseEvent* event) {
  CancelDelayedEdit();
  const QPoint point = event->position().toPoint();
  PVirtualNode node = nullptr;
  // A click on the check box does not reach the base view, so it neither changes the selection nor
  // prepares a drag or an edit.
  if (event->button() == Qt::LeftButton && IsCheckBoxHit(point, node)) {
    ClickCheckBox(node);
    event->accept();
  } else {
    QTreeView::mousePressEvent(event);
  }
  // Runs after the base view's press handling, so a handler finds the selection as the click left
  // it.
  if (Events().OnMouseDown)
    Events().OnMouseDown(VTViewButton(event->button()), VTViewShift(event->modifiers(), event->buttons()), VTViewPoint(point));
}

void TVirtualStringTreeEx::mouseDoubleClickEvent(QMouseEvent* event) {
  CancelDelayedEdit();
  const QPoint point = event->position().toPoint();
  PVirtualNode node = nullptr;
  // Qt delivers the second press of a quick pair as a double click and not as a press; without
  // this branch, fast clicks on a check box would toggle it only every other time.
  if (event->button() == Qt::LeftButton && IsCheckBoxHit(point, node)) {
    ClickCheckBox(node);
    event->accept();
  } else {
    QTreeView::mouseDoubleClickEvent(event);
  }
  if (Events().OnMouseDown) {
    TShiftState shift = VTViewShift(event->modifiers(), event->buttons());
    // The handler is the same as for a single press; this flag is what tells the two apart.
    shift.Include(TShiftStateFlag::ssDouble);
    Events().OnMouseDown(VTViewButton(event->button()), shift, VTViewPoint(point));
  }
}

void TVirtualStringTreeEx::mouseMoveEvent(QMouseEvent* event) {
  if (Events().OnMouseMove)
    Events().OnMouseMove(VTViewShift(event->modifiers(), event->buttons()), VTViewPoint(event->position().toPoint()));
  QTreeView::mouseMoveEvent(event);
}

void TVirtualStringTreeEx::focusOutEvent(QFocusEvent* event) {
  // Otherwise an editor could open in a list the user has already left.
  CancelDelayedEdit();
  QTreeView::focusOutEvent(event);
}

void TVirtualStringTreeEx::wheelEvent(QWheelEvent* event) {
  bool handled = false;
  // The delta is in eighths of a degree, 120 for one notch of a common wheel. If the handler sets
  // handled, the list does not scroll.
  if (Events().OnMouseWheel)
    Events().OnMouseWheel(VTViewShift(event->modifiers(), event->buttons()), event->angleDelta().y(),
                          VTViewPoint(event->position().toPoint()), handled);
  if (handled) {
    event->accept();
    return;
  }
  QTreeView::wheelEvent(event);
}

void TVirtualStringTreeEx::contextMenuEvent(QContextMenuEvent* event) {
  bool handled = false;
  // An event nobody handled is ignored, which lets Qt offer it to the parent widget.
  if (Events().OnContextPopup) Events().OnContextPopup(VTViewPoint(event->pos()), handled);
  if (handled)
    event->accept();
  else
    event->ignore();
}

// --- drag and drop ---

std::unique_ptr<QMimeData> TVirtualStringTreeEx::MakeMimeData(const TDragData& pData) {
  auto mime = std::make_unique<QMimeData>();
  const std::string list = pData.ToUriList();
  // The length is passed along with the characters, so the conversion does not depend on a closing
  // zero.
  mime->setData(QString::fromUtf8(kUriListMimeType.data(), static_cast<qsizetype>(kUriListMimeType.size())),
                QByteArray(list.data(), static_cast<qsizetype>(list.size())));
  return mime;
}

std::shared_ptr<IDataObject> TVirtualStringTreeEx::DataObjectFromMimeData(const QMimeData& pData) {
  const QString type = QString::fromUtf8(kUriListMimeType.data(), static_cast<qsizetype>(kUriListMimeType.size()));
  // Null tells DragOver and dropEvent that the data is not a list of URIs, and both then refuse
  // it.
  if (!pData.hasFormat(type)) return nullptr;
  const QByteArray bytes = pData.data(type);
  return New<TDragDataObject>(TDragData::FromUriList(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

// The flag is shared by the lists of the program and is set anew at each drag enter, so it
// describes the latest drag that entered one of them.
bool TVirtualStringTreeEx::RightButtonDrag() { return gVirtualTreeRightButtonDrag; }

void TVirtualStringTreeEx::startDrag(Qt::DropActions) {
  std::shared_ptr<IDataObject> dataObject;
  if (Events().OnCreateDataObject) Events().OnCreateDataObject(dataObject);
  // Without a handler, or when the handler makes no object, no drag starts.
  if (!dataObject) return;
  // Kept while exec runs, so a drag over this same list gets the original object instead of one
  // rebuilt from the MIME data.
  fDragObject = dataObject;
  auto* const drag = new QDrag(this);
  // The QDrag takes ownership of the MIME data, hence the release.
  drag->setMimeData(MakeMimeData(dataObject->GetDragData()).release());
  // exec returns only when the drag has ended, so the object can be let go right after it.
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
  fDragObject.reset();
}

bool TVirtualStringTreeEx::DragOver(QDropEvent& pEvent, TShiftState pShift) {
  FlushAppendedRows();
  const std::shared_ptr<IDataObject> dataObject =
      pEvent.source() == this && fDragObject ? fDragObject : DataObjectFromMimeData(*pEvent.mimeData());
  const QPoint point = pEvent.position().toPoint();
  // Qt's action values serve directly as effect bits; the mask removes bits that are no effect.
  auto effect = static_cast<std::uint32_t>(pEvent.possibleActions().toInt()) & kDropEffectAll;
  bool accept = false;
  if (dataObject && Events().OnDragOver)
    Events().OnDragOver(dataObject, DragOverShift(pShift, gVirtualTreeRightButtonDrag), false, VTViewPoint(point),
                        NodeOfIndex(indexAt(point)), effect, accept);
  // Remembered for dropEvent, which starts from the last answer given here; 0 stands for a
  // refusal.
  fLastDropEffect = accept ? effect : 0;
  const Qt::DropAction action = VTViewDropAction(fLastDropEffect);
  if (action == Qt::IgnoreAction) {
    pEvent.ignore();
    return false;
  }
  pEvent.setDropAction(action);
  pEvent.accept();
  return true;
}

// The base view's drag steps run first for their auto-scroll and state; the
// handlers then decide whether and how the drop is taken.
void TVirtualStringTreeEx::dragEnterEvent(QDragEnterEvent* event) {
  QTreeView::dragEnterEvent(event);
  // Noted on entering, because at the drop the button has been released and the event no longer
  // shows it.
  gVirtualTreeRightButtonDrag = (event->buttons() & Qt::RightButton) != 0;
  DragOver(*event, VTViewShift(event->modifiers(), event->buttons()));
}

void TVirtualStringTreeEx::dragMoveEvent(QDragMoveEvent* event) {
  QTreeView::dragMoveEvent(event);
  DragOver(*event, VTViewShift(event->modifiers(), event->buttons()));
}

void TVirtualStringTreeEx::dragLeaveEvent(QDragLeaveEvent* event) {
  QTreeView::dragLeaveEvent(event);
  fLastDropEffect = 0;
  if (Events().OnDragOver) {
    // The third argument, false in DragOver, is true here and no node is passed. Whatever the
    // handler writes to effect and accept is dropped, since nothing can be taken after leaving.
    std::uint32_t effect = kDropEffectNone;
    bool accept = false;
    Events().OnDragOver(fDragObject, {}, true, {}, nullptr, effect, accept);
  }
  event->accept();
}

void TVirtualStringTreeEx::dropEvent(QDropEvent* event) {
  // The base view ends its drag state; our model takes no drops itself.
  QTreeView::dropEvent(event);
  const std::shared_ptr<IDataObject> dataObject =
      event->source() == this && fDragObject ? fDragObject : DataObjectFromMimeData(*event->mimeData());
  if (!dataObject || !Events().OnDragDrop) {
    event->ignore();
    return;
  }
  // After a right-button drag the handler receives the full set of effects and may narrow it to
  // the user's choice. If it leaves several, VTViewDropAction prefers the copy. Other drags start
  // from the effect last agreed in DragOver.
  std::uint32_t effect = DropEffectOnDrop(fLastDropEffect, gVirtualTreeRightButtonDrag);
  Events().OnDragDrop(dataObject, VTViewShift(event->modifiers(), event->buttons()),
                      VTViewPoint(event->position().toPoint()), effect);
  // A handler that sets the effect to 0 cancels the drop.
  const Qt::DropAction action = VTViewDropAction(effect);
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  // The drag's source gets this action as the result of its drag.
  event->setDropAction(action);
  event->accept();
}

void TVirtualStringTreeEx::UpdateAccessibleName() {
  // A name set by hand is kept; only an empty one or the one made here last time is replaced.
  // Renaming "ResultList" to "FileList" turns "Result List" into "File List", but a name such as
  // "Hits" set in between would stay.
  if (!accessibleName().isEmpty() && accessibleName() != fMadeAccessibleName) return;
  fMadeAccessibleName = QString::fromStdString(AccessibleNameFromObjectName(objectName().toStdString()));
  setAccessibleName(fMadeAccessibleName);
}

}  // namespace qel
