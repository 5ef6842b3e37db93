/*
 * Shows the rows of a tree as a grid of thumbnail cells and sends what the user does there back to
 * the tree. Update mirrors the tree's nodes into fNodes, and a cell's row number is the index into
 * that list for the model, the painting and the mouse handling. Painting a cell that has no cache
 * entry starts its thumbnail request; a pool work item or the type icon later delivers a picture
 * by row number, which is stored and repainted. Selection runs both ways, with a flag that stops
 * the echo, while checks, renames, keys and drops go out through callbacks and the tree's event
 * handlers.
 */
#include "ui/views/ThumbnailView.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "columns/ShellColumns.h"
#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "core/paths/Path.h"
#include "shell/QelItemIdList.h"
#include "shell/Thumbnail.h"
#include "shell/WorkItemThumbnail.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/Resources.h"
#include "ui/kit/SystemImageList.h"
#include "ui/views/ThumbnailGeometry.h"
#include "ui/views/UrlThumbnail.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {

namespace {

// Cell layout at 96 DPI: margins above and below the cell's content, the
// check box's area at the top-left corner, the picture's top margin and the
// name's line at the bottom.
constexpr int kCellMarginTop = 6;
constexpr int kCellMarginBottom = 6;
constexpr int kCheckBoxWidth = 24;
constexpr int kCheckBoxHeight = 33;
constexpr int kPictureMarginTop = 10;
constexpr int kLabelHeight = 24;
// The busy picture of the program's images.
constexpr int kBusyImageIndex = 362;
// "Loading..." in the program's accent blue.
constexpr QRgb kLoadingTextColor = qRgb(0x00, 0x78, 0xD4);

TShiftState ThumbnailShift(const Qt::KeyboardModifiers pModifiers, const Qt::MouseButtons pButtons) {
  TShiftState shift;
  if (pModifiers & Qt::ShiftModifier) shift.Include(TShiftStateFlag::ssShift);
  if (pModifiers & Qt::ControlModifier) shift.Include(TShiftStateFlag::ssCtrl);
  if (pModifiers & Qt::AltModifier) shift.Include(TShiftStateFlag::ssAlt);
  if (pButtons & Qt::LeftButton) shift.Include(TShiftStateFlag::ssLeft);
  if (pButtons & Qt::RightButton) shift.Include(TShiftStateFlag::ssRight);
  if (pButtons & Qt::MiddleButton) shift.Include(TShiftStateFlag::ssMiddle);
  return shift;
}

// The effect may carry several bits, but Qt wants one action, so the first match wins in the order
// move, copy, link. An effect of copy and link together gives copy; no known bit means that the
// drop is refused.
Qt::DropAction ThumbnailDropAction(const std::uint32_t pEffect) {
  if (pEffect & kDropEffectMove) return Qt::MoveAction;
  if (pEffect & kDropEffectCopy) return Qt::CopyAction;
  if (pEffect & kDropEffectLink) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

std::shared_ptr<IDataObject> ThumbnailDataObject(const QMimeData& pData) {
  return TVirtualStringTreeEx::DataObjectFromMimeData(pData);
}

}  // namespace

// Gives the number of leading characters to preselect, so that typing replaces the name and keeps
// the extension. "photo.jpg" gives 5 and "a.tar.gz" gives 5, as the last dot counts. ".profile"
// has its dot at 0 and is selected whole, as is a name without a dot.
int ThumbnailRenameSelectionLength(const QString& pName) {
  const qsizetype dot = pName.lastIndexOf(QLatin1Char('.'));
  return dot >= 1 ? static_cast<int>(dot) : static_cast<int>(pName.size());
}

// Hands pictures from the thumbnail pool to the view; outlives it in the
// work items' weak references, which find it detached once the view is gone.
class TThumbnailDelivery final : public IThumbnailDeliveryTarget {
 public:
  explicit TThumbnailDelivery(TVirtualThumbnailView& pView) : fView(&pView) {}
  // Called by the view's destructor. Work items hold this object weakly but may have locked it for
  // a moment, so it can outlive the view briefly; from here on both delivery methods do nothing.
  void Detach() noexcept { fView = nullptr; }
  void SetThumbnailBitmap(QImage pBitmap, const int pIndex, std::int64_t) override {
    if (fView != nullptr && !pBitmap.isNull()) fView->SetThumbnailBitmap(std::move(pBitmap), pIndex);
  }
  void ThumbnailFromIcon(const std::string& pPath, const int pIndex) override {
    if (fView != nullptr) fView->ThumbnailFromIcon(pPath, pIndex);
  }

 private:
  TVirtualThumbnailView* fView;
};

// The thumbnail of a local file, parsed from its path on the pool (parsing
// asks the file system, which the GUI thread never waits on); the type icon
// when the file has none.
class TPathThumbnailWorkItem final : public TBasicWorkItem {
 public:
  TPathThumbnailWorkItem(std::string pPath, const int pSize, std::weak_ptr<IThumbnailDeliveryTarget> pTarget,
                         const int pIndex, std::shared_ptr<ICancellationIndicator> pToken)
      : TBasicWorkItem(std::move(pToken)), fPath(std::move(pPath)), fSize(pSize), fIndex(pIndex), fTarget(std::move(pTarget)) {}

  // Leaves its result in fBitmap for WorkDone. A null image stands for "no thumbnail", whether the
  // path could not be parsed, the item is invalid or the extraction threw, and makes WorkDone ask
  // for the type icon instead.
  void DoWork() override {
    if (IsCancellationRequested()) return;
    try {
      const std::shared_ptr<IItemIdList> item = TQelItemIdList::Parse(fPath);
      if (!item || item->IsInvalid()) return;
      TThumbnailOptions options;
      options.Size = QSize(fSize, fSize);
      // The work item passes itself as the cancellation indicator, so that a long extraction can
      // notice a cancellation while it runs.
      fBitmap = TQelThumbnailExtractor::GetThumbnailBitmap(
          item, options, std::dynamic_pointer_cast<ICancellationIndicator>(shared_from_this()));
    } catch (const std::exception&) {
      // No thumbnail: the type icon takes its place.
      fBitmap = QImage();
    }
  }
  void Terminate() override {
    {
      // The lock is held just for the reset, because WorkDone may be reading the same weak
      // pointer. It is released before the base class is called, so no foreign code runs under it.
      const std::lock_guard lock(fTargetLock);
      fTarget.reset();
    }
    TBasicWorkItem::Terminate();
  }

 protected:
  // Hands the result on, and does nothing when the view's delivery object is gone or the work was
  // cancelled. The target calls straight into the view's widgets, so this has to run on the GUI
  // thread.
  void WorkDone() override {
    std::shared_ptr<IThumbnailDeliveryTarget> target;
    {
      const std::lock_guard lock(fTargetLock);
      // The strong reference taken here keeps the target alive for the rest of the method, after
      // the lock is gone.
      target = fTarget.lock();
    }
    QImage bitmap = std::exchange(fBitmap, QImage());
    if (!target || GetStatus() == TTaskStatus::Canceled || IsCancellationRequested()) return;
    if (bitmap.isNull())
      target->ThumbnailFromIcon(fPath, fIndex);
    else
      target->SetThumbnailBitmap(std::move(bitmap), fIndex, 0);
  }

 private:
  const std::string fPath;
  const int fSize;
  const int fIndex;
  std::mutex fTargetLock;
  std::weak_ptr<IThumbnailDeliveryTarget> fTarget;
  QImage fBitmap;
};

// The rows of the grid: one per mirrored node; texts and check marks come
// from the tree, a check box click goes to the view (which never changes a
// check itself).
class TThumbnailListModel final : public QAbstractListModel {
 public:
  // The model stores no rows of its own: rowCount and data read the view's node list at the time
  // of the call. Whoever changes that list has to tell the model through Rebuild or Append, or the
  // grid works with a stale count.
  explicit TThumbnailListModel(TVirtualThumbnailView& pView) : QAbstractListModel(&pView), fView(pView) {}

  [[nodiscard]] int rowCount(const QModelIndex& parent) const override {
    // Zero below a valid parent, since a list has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(fView.GetNodes().size());
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    // A row that is out of range gives a null node, so a request for an index that has just gone
    // returns an empty value.
    const PVirtualNode node = fView.NodeOfCell(index.row());
    if (node == nullptr) return {};
    if (role == Qt::CheckStateRole)
      return node->CheckState == TCheckState::csCheckedNormal ? Qt::Checked : Qt::Unchecked;
    // The cell's hint, as the row's.
    if (role == Qt::ToolTipRole) return QString::fromStdString(fView.HintText(node));
    return {};
  }
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (fView.ShowCheckboxes()) result |= Qt::ItemIsUserCheckable;
    return result;
  }
  void Rebuild() {
    beginResetModel();
    endResetModel();
  }
  // Rows added after the shown ones keep the grid where it is scrolled to.
  void Append(const int pFirst, const int pLast) {
    beginInsertRows({}, pFirst, pLast);
    endInsertRows();
  }
  void Repaint() {
    // Without the check an empty grid would announce a range that ends at row -1.
    if (rowCount({}) > 0) emit dataChanged(index(0), index(rowCount({}) - 1));
  }

 private:
  TVirtualThumbnailView& fView;
};

class TThumbnailDelegate final : public QStyledItemDelegate {
 public:
  TThumbnailDelegate(TVirtualThumbnailView& pView, QObject* pParent) : QStyledItemDelegate(pParent), fView(pView) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    fView.PaintCell(*painter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0,
                    (option.state & QStyle::State_MouseOver) != 0);
  }
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Cells are square, and the same width goes into the grid size in ApplyCellSize; the two have
    // to agree.
    return {fView.CellWidth(), fView.CellWidth()};
  }
  // Check boxes are the control list's (its own rectangle, not the style's).
  bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
    return false;
  }

 private:
  TVirtualThumbnailView& fView;
};

// --- TThumbnailControlList ---------------------------------------------------------

TThumbnailControlList::TThumbnailControlList(TVirtualThumbnailView& pOwner, QWidget* const pParent)
    : TQelControlList(pParent), fOwner(pOwner) {
  // List mode with left-to-right flow and wrapping lays the cells out in rows as icon mode would,
  // but without icon mode's free movement of items.
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  // Lets Qt ask for one size hint instead of one for each row, which holds because all cells share
  // CellWidth.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  setAcceptDrops(true);
  // Qt's own drag start stays off because mouseMoveEvent starts drags itself through the owner,
  // with the data the tree's handler supplies.
  setDragEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  viewport()->setAcceptDrops(true);
  setAttribute(Qt::WA_Hover);
}

// Sorts a press into three cases: a click on a check box, a right press on a selected cell, and
// the rest, which Qt's selection handling takes. An open name editor is confirmed first, so that
// the click ends the rename as a loss of focus would.
void TThumbnailControlList::mousePressEvent(QMouseEvent* const event) {
  fOwner.CloseRenamer(true);
  const QPoint point = event->position().toPoint();
  const QModelIndex index = indexAt(point);
  // Position and cell state are noted before any early return, as mouseMoveEvent measures the drag
  // distance from here.
  fMouseDownPos = point;
  fPressedOnCell = index.isValid();
  if (event->button() == Qt::LeftButton && index.isValid() && fOwner.ShowCheckboxes() &&
      fOwner.CheckBoxRect(visualRect(index)).contains(point)) {
    // A box ticked in a multi-selection keeps the selection; a box of a cell
    // outside it makes that cell the selection first.
    if (!selectionModel()->isSelected(index)) {
      selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    fOwner.ToggleChecks(index.row());
    // The base class did not see this press, so it must not see the release either;
    // mouseReleaseEvent takes the flag back.
    fSwallowRelease = true;
    fPressedOnCell = false;
    event->accept();
    return;
  }
  // A right press on a selected cell keeps the selection for the menu.
  if (event->button() == Qt::RightButton && index.isValid() && selectionModel()->isSelected(index)) {
    event->accept();
    return;
  }
  QListView::mousePressEvent(event);
  if (fOwner.OnMouseDown)
    fOwner.OnMouseDown(event->button() == Qt::RightButton ? TVTMouseButton::mbRight : TVTMouseButton::mbLeft,
                       ThumbnailShift(event->modifiers(), event->buttons()), {point.x(), point.y()});
}

void TThumbnailControlList::mouseReleaseEvent(QMouseEvent* const event) {
  fPressedOnCell = false;
  if (fSwallowRelease) {
    fSwallowRelease = false;
    event->accept();
    return;
  }
  QListView::mouseReleaseEvent(event);
  if (event->button() == Qt::RightButton) fOwner.RightButtonReleased(event->position().toPoint(), event->modifiers());
}

void TThumbnailControlList::mouseMoveEvent(QMouseEvent* const event) {
  // Moves that arrive while the drag's own event loop runs must not start a second drag or change
  // the selection.
  if (fOwner.IsDragging()) return;
  const QPoint point = event->position().toPoint();
  // A drag starts once one axis has moved by more than the platform's distance: with a distance of
  // 10 pixels, a move of 10 is still a click and 11 is a drag.
  if ((event->buttons() & Qt::LeftButton) && fPressedOnCell &&
      (std::abs(point.x() - fMouseDownPos.x()) > QApplication::startDragDistance() ||
       std::abs(point.y() - fMouseDownPos.y()) > QApplication::startDragDistance())) {
    // The dragged cell is the one under the press, not the one the pointer has reached by now,
    // which may be its neighbour.
    const QModelIndex index = indexAt(fMouseDownPos);
    // Cleared before StartDrag, which returns only when the drag has ended, so the rest of this
    // mouse movement cannot start another.
    fPressedOnCell = false;
    if (index.isValid()) {
      fOwner.StartDrag(index.row());
      return;
    }
  }
  // No rubber band while a cell was pressed: the press may become a drag.
  if (!(event->buttons() & Qt::LeftButton) || !fPressedOnCell) QListView::mouseMoveEvent(event);
}

void TThumbnailControlList::mouseDoubleClickEvent(QMouseEvent* const event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // Check boxes are left out so that two quick clicks on a box do not open the item.
  if (event->button() == Qt::LeftButton && index.isValid() &&
      !(fOwner.ShowCheckboxes() && fOwner.CheckBoxRect(visualRect(index)).contains(event->position().toPoint()))) {
    if (fOwner.OnItemDoubleClicked) fOwner.OnItemDoubleClicked();
    event->accept();
    return;
  }
  QListView::mouseDoubleClickEvent(event);
}

// The order of the cases matters: space, F2 and return have a meaning of their own in the grid and
// are taken before the tree's key handler gets a chance. What the tree does not consume ends in
// the list view's navigation.
void TThumbnailControlList::keyPressEvent(QKeyEvent* const event) {
  const int key = event->key();
  if (key == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    // The key is consumed even without check boxes, since the list view would otherwise use space
    // on the selection.
    if (fOwner.ShowCheckboxes()) fOwner.ToggleChecks(-1);
    event->accept();
    return;
  }
  // One selected cell is renamed in place; several go to the list's own
  // handler (which renames them in bulk).
  if (key == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && selectionModel()->selectedIndexes().size() == 1) {
    fOwner.RenameCurrentSelected();
    event->accept();
    return;
  }
  // The keypad modifier is tolerated because the Enter key of the number pad carries it; with
  // control, shift or alt held, the key goes on to the tree.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
    if (fOwner.OnItemDoubleClicked) fOwner.OnItemDoubleClicked();
    event->accept();
    return;
  }
  // The list's commands live in the tree's key handler; what it leaves
  // (arrows, pages, select all) moves through the grid.
  if (fOwner.ForwardKeyToTree(key, event->modifiers())) {
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

// A wheel turn with control held zooms, and one without it scrolls. The name editor is closed
// without renaming in both cases, since the cell below it is about to move or change its size.
void TThumbnailControlList::wheelEvent(QWheelEvent* const event) {
  fOwner.CloseRenamer(false);
  if (event->modifiers() & Qt::ControlModifier) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
      event->accept();
      return;
    }
    bool handled = false;
    const QPoint point = event->position().toPoint();
    if (fOwner.OnMouseWheel) {
      fOwner.OnMouseWheel(ThumbnailShift(event->modifiers(), event->buttons()), delta, {point.x(), point.y()}, handled);
    } else {
      // Without an owner to ask, the grid zooms itself within its sizes.
      const TThumbnailMode mode = fOwner.ThumbnailMode();
      TThumbnailMode next = StepThumbnailModeFrom(mode, delta > 0);
      // Zooming out here stops at the smallest icons instead of hiding the grid. From verySmall
      // the step gives disabled, is set back to verySmall, equals the old mode and counts as not
      // handled, so the event goes on to the list view.
      if (next == TThumbnailMode::disabled) next = TThumbnailMode::verySmall;
      fOwner.SetThumbnailMode(next);
      handled = next != mode;
    }
    if (handled) {
      event->accept();
      return;
    }
  }
  QListView::wheelEvent(event);
}

void TThumbnailControlList::dragEnterEvent(QDragEnterEvent* const event) {
  const std::uint32_t effect = fOwner.DragOver(*event->mimeData(), event->position().toPoint(), event->modifiers(),
                                               event->buttons(), event->possibleActions(), false);
  const Qt::DropAction action = ThumbnailDropAction(effect);
  if (action == Qt::IgnoreAction) {
    // Entering stays allowed, so that moving on to a folder cell is heard.
    event->acceptProposedAction();
    event->setDropAction(Qt::IgnoreAction);
    return;
  }
  event->setDropAction(action);
  event->accept();
}

void TThumbnailControlList::dragMoveEvent(QDragMoveEvent* const event) {
  const std::uint32_t effect = fOwner.DragOver(*event->mimeData(), event->position().toPoint(), event->modifiers(),
                                               event->buttons(), event->possibleActions(), false);
  const Qt::DropAction action = ThumbnailDropAction(effect);
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  event->setDropAction(action);
  event->accept();
}

void TThumbnailControlList::dragLeaveEvent(QDragLeaveEvent* const event) {
  // The leave event carries no data, and DragOver wants a reference, so an empty object stands in;
  // with the leaving flag set it is not looked at.
  QMimeData none;
  (void)fOwner.DragOver(none, {}, {}, {}, {}, true);
  event->accept();
}

void TThumbnailControlList::dropEvent(QDropEvent* const event) {
  // Reads Qt's action bits directly as drop effects, which relies on copy, move and link having
  // the same bit values in both. The mask drops the other bits.
  const auto possible = static_cast<std::uint32_t>(event->possibleActions().toInt()) & kDropEffectAll;
  const std::uint32_t effect = fOwner.Drop(*event->mimeData(), event->position().toPoint(), event->modifiers(),
                                           event->buttons(), possible);
  const Qt::DropAction action = ThumbnailDropAction(effect);
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  event->setDropAction(action);
  event->accept();
}

void TThumbnailControlList::scrollContentsBy(const int dx, const int dy) {
  // The editor is placed at fixed coordinates over its cell, so once the content scrolls it would
  // sit over another name.
  fOwner.CloseRenamer(false);
  TQelControlList::scrollContentsBy(dx, dy);
}

// --- TVirtualThumbnailView ---------------------------------------------------------

TVirtualThumbnailView::TVirtualThumbnailView(QWidget* const pParent, const TGUID& pOwnerPresenterID,
                                             IVirtualTree& pBackupTree)
    : fTree(pBackupTree),
      fOwnerPresenterID(pOwnerPresenterID),
      fParent(pParent),
      fFrame(new QWidget(pParent)),
      fDelivery(std::make_shared<TThumbnailDelivery>(*this)) {
  // The guard turns null when the parent deletes the frame first, which tells the destructor
  // whether there is still something to delete.
  fFrameGuard = fFrame;
  fFrame->setObjectName(QStringLiteral("ThumbnailView"));
  fFrame->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(fFrame);
  layout->setContentsMargins(0, 0, 0, 0);
  fControlList = new TThumbnailControlList(*this, fFrame);
  fControlList->setObjectName(QStringLiteral("ControlList"));
  fModel = new TThumbnailListModel(*this);
  fControlList->setModel(fModel);
  fControlList->setItemDelegate(new TThumbnailDelegate(*this, fControlList));
  layout->addWidget(fControlList);
  // Selection changes made by the user go to the tree. Those that ReadSelection makes came from
  // the tree and are skipped, as they would otherwise be written straight back.
  connect(fControlList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& pSelected, const QItemSelection& pDeselected) {
            if (!fReadingSelection) SelectionToTree(pSelected, pDeselected);
          });
  // The filter is how the view hears of a changed resolution, as it is not a widget itself.
  fControlList->installEventFilter(this);
  fLastLogicalDpi = fFrame->logicalDpiX();
  // The grid stays hidden until SetThumbnailMode switches to a mode with cells.
  fFrame->hide();
  ApplyCellSize();
}

TVirtualThumbnailView::~TVirtualThumbnailView() {
  // Detaching comes first, so that a result delivered from here on finds no view, whatever the
  // cancellation still lets through.
  fDelivery->Detach();
  fCancellationToken.Cancel();
  // The frame lives among the parent's children; it goes with the view
  // unless the parent took it along already.
  delete fFrameGuard.data();
}

bool TVirtualThumbnailView::eventFilter(QObject* const watched, QEvent* const event) {
  // The editor's keys end with it: Return would reach the grid and open
  // the item.
  if (watched == fRenamer && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Return and Enter confirm and Escape discards. Returning true keeps the key from the
      // editor, so its editingFinished signal is not raised by the key a second time.
      CloseRenamer(key != Qt::Key_Escape);
      return true;
    }
  }
  // A new resolution asks for every picture again at the new size.
  if (watched == fControlList && (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) &&
      fFrame->logicalDpiX() != fLastLogicalDpi) {
    fLastLogicalDpi = fFrame->logicalDpiX();
    ApplyCellSize();
    ResetCache();
  }
  return QObject::eventFilter(watched, event);
}

int TVirtualThumbnailView::CellWidth() const {
  const QWidget& scaled = fParent ? *fParent : *fFrame;
  return ScaleValue(scaled, ThumbnailCellWidth(fThumbnailMode));
}

int TVirtualThumbnailView::ThumbnailSize() const {
  const QWidget& scaled = fParent ? *fParent : *fFrame;
  // The width and the margin are scaled separately, so the result can differ by a pixel from
  // scaling the 96 DPI picture size. The lower limit of 1 keeps the images built from it from
  // being empty.
  return std::max(1, CellWidth() - 2 * ScaleValue(scaled, kThumbnailSideMargin));
}

void TVirtualThumbnailView::ApplyCellSize() {
  const int width = CellWidth();
  fControlList->setGridSize(QSize(width, width));
  fControlList->setIconSize(QSize(ThumbnailSize(), ThumbnailSize()));
  // Lays the items out at once, so that cell rectangles asked for right after the call already
  // follow the new size.
  fControlList->doItemsLayout();
}

void TVirtualThumbnailView::SetThumbnailMode(const TThumbnailMode pMode) {
  // An unchanged mode returns early, because everything after this drops all pictures and requests
  // them again.
  if (pMode == fThumbnailMode) return;
  fThumbnailMode = pMode;
  fFrame->setVisible(pMode != TThumbnailMode::disabled);
  ApplyCellSize();
  ResetCache();
}

void TVirtualThumbnailView::SetShowCheckboxes(const bool pValue) {
  if (pValue == fShowCheckboxes) return;
  fShowCheckboxes = pValue;
  fControlList->viewport()->update();
}

// Compares the tree's nodes with the mirrored ones by address and order, not by content. The count
// is checked first, which settles most changes without a walk; the walk cannot be broken off, so
// after the first difference it just runs on.
bool TVirtualThumbnailView::SameRows() const {
  if (fNodes.size() != fTree.RootNodeCount()) return false;
  std::size_t row = 0;
  bool same = true;
  fTree.ForEachNode([&](const PVirtualNode pNode) {
    if (same && (row >= fNodes.size() || fNodes[row] != pNode)) same = false;
    ++row;
  });
  return same;
}

// Brings the grid in line with the tree: the rows first, if they differ or a full update is asked
// for, and the selection after them. The order is needed because a rebuilt model loses its
// selection, and ReadSelection turns node states into row numbers of the new list.
void TVirtualThumbnailView::Update(const bool pFull) {
  CloseRenamer(false);
  // Rows that differ from those shown are read again whatever the caller
  // asked: a cell must never show another row's node.
  if (pFull || !SameRows()) {
    std::vector<PVirtualNode> nodes;
    nodes.reserve(fTree.RootNodeCount());
    fTree.ForEachNode([&nodes](const PVirtualNode pNode) { nodes.push_back(pNode); });
    // Rows that came after the shown ones (a search filling the list) are
    // appended; anything else lays the grid out anew.
    const bool appended = !fNodes.empty() && nodes.size() > fNodes.size() &&
                          std::equal(fNodes.begin(), fNodes.end(), nodes.begin());
    // Taken before the list is replaced, as it is the first new row: with 3 rows shown and 5 now
    // present, rows 3 to 4 are appended.
    const int shown = static_cast<int>(fNodes.size());
    fNodes = std::move(nodes);
    // Pictures of rows that went are forgotten: a new row may get a freed
    // row's address.
    std::unordered_map<PVirtualNode, int> kept;
    for (const PVirtualNode node : fNodes)
      if (const auto found = fThumbnailCache.find(node); found != fThumbnailCache.end()) kept.insert(*found);
    // The kept entries still hold positions in fThumbnails, which is left untouched here; removing
    // pictures from it would shift the others.
    fThumbnailCache = std::move(kept);
    if (appended)
      fModel->Append(shown, static_cast<int>(fNodes.size()) - 1);
    else
      fModel->Rebuild();
  }
  ReadSelection();
  fControlList->viewport()->update();
}

// Builds the grid's selection from the nodes' flags as ranges of neighbouring rows, which costs
// far less than one range per row. Of 8 rows with 1, 2, 3 and 6 selected, it makes the ranges 1 to
// 3 and 6 to 6.
void TVirtualThumbnailView::ReadSelection() {
  QItemSelection selection;
  int runStart = -1;
  const int count = static_cast<int>(fNodes.size());
  // Runs one row past the end, where nothing counts as selected, so that a run reaching the last
  // row is closed too.
  for (int row = 0; row <= count; ++row) {
    const bool selected = row < count && fNodes[static_cast<std::size_t>(row)]->Selected;
    if (selected && runStart < 0) runStart = row;
    if (!selected && runStart >= 0) {
      selection.select(fModel->index(runStart), fModel->index(row - 1));
      runStart = -1;
    }
  }
  fReadingSelection = true;
  // Replaces the whole selection in one call; the flag around it keeps SelectionToTree out.
  fControlList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (const PVirtualNode focused = fTree.FocusedNode(); focused != nullptr) {
    const auto found = std::find(fNodes.begin(), fNodes.end(), focused);
    if (found != fNodes.end())
      fControlList->selectionModel()->setCurrentIndex(fModel->index(static_cast<int>(found - fNodes.begin())),
                                                      QItemSelectionModel::NoUpdate);
  }
  fReadingSelection = false;
}

void TVirtualThumbnailView::Reset() {
  CloseRenamer(false);
  fNodes.clear();
  fModel->Rebuild();
  ResetCache();
}

void TVirtualThumbnailView::ResetCache() {
  fCancellationToken.Reset();
  // The cache holds positions in fThumbnails, so the two are emptied together. Every cell then
  // lacks an entry, and the next painting requests its picture anew.
  fThumbnailCache.clear();
  fThumbnails.clear();
  fControlList->viewport()->update();
}

PVirtualNode TVirtualThumbnailView::NodeOfCell(const int pIndex) const {
  // Negative indexes are normal input: an invalid model index has row -1, as when the pointer is
  // over the empty part of the grid.
  if (pIndex < 0 || static_cast<std::size_t>(pIndex) >= fNodes.size()) return nullptr;
  return fNodes[static_cast<std::size_t>(pIndex)];
}

std::shared_ptr<IMetaDataFormatter> TVirtualThumbnailView::NodeData(const PVirtualNode pNode) const {
  if (pNode == nullptr) return nullptr;
  // A keyed row whose item was let go gets it back from the tree.
  if (!pNode->Data && pNode->Key != kNoNodeKey) (void)fTree.NodeAt(pNode->Index);
  return pNode->Data;
}

std::string TVirtualThumbnailView::CellText(const PVirtualNode pNode, const int pViewType) const {
  const auto data = NodeData(pNode);
  if (!data) return {};
  return data->GetFormattedString(TViewTypeHelper::ToMetaData(static_cast<TViewType>(pViewType)));
}

std::string TVirtualThumbnailView::HintText(const PVirtualNode pNode) const {
  return CellText(pNode, static_cast<int>(TViewType::vt_LongHintText));
}

QRect TVirtualThumbnailView::CellRect(const int pIndex) const {
  // An empty rectangle for a row that is not there, for instance when the list has changed since
  // the index was taken.
  if (NodeOfCell(pIndex) == nullptr) return {};
  return fControlList->visualRect(fModel->index(pIndex));
}

QRect TVirtualThumbnailView::CheckBoxRect(const QRect& pCell) const {
  // The box's indicator, centred in its area at the cell's top-left corner;
  // only the indicator takes clicks, so the picture beside it stays a click
  // on the cell.
  const QWidget& scaled = fParent ? *fParent : *fFrame;
  // At 96 DPI with a 13 pixel indicator, the box starts (24 - 13) / 2 = 5 pixels from the left and
  // 6 + (33 - 13) / 2 = 16 from the top of the cell.
  const QRect area(pCell.left(), pCell.top() + ScaleValue(scaled, kCellMarginTop), ScaleValue(scaled, kCheckBoxWidth),
                   ScaleValue(scaled, kCheckBoxHeight));
  const int indicator = fControlList->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, fControlList);
  return {area.left() + (area.width() - indicator) / 2, area.top() + (area.height() - indicator) / 2, indicator,
          indicator};
}

// Draws one cell from back to front: the selection fill, the name with its highlights, the check
// box, and then the picture or the busy sign. It also drives the loading, as a cell drawn without
// a cache entry requests its thumbnail, so pictures are fetched just for cells that come into
// view.
void TVirtualThumbnailView::PaintCell(QPainter& pPainter, const QRect& pCell, const int pIndex, const bool pSelected,
                                      const bool pHot) {
  const PVirtualNode node = NodeOfCell(pIndex);
  if (node == nullptr) return;
  const QWidget& scaled = fParent ? *fParent : *fFrame;
  const QPalette& palette = fControlList->palette();
  pPainter.save();
  if (pSelected || pHot) {
    QColor fill = palette.color(QPalette::Highlight);
    fill.setAlpha(pSelected ? 90 : 40);
    // Inset by one pixel on each side, so that neighbouring selected cells stay apart.
    pPainter.fillRect(pCell.adjusted(1, 1, -1, -1), fill);
  }
  const QRect content = pCell.adjusted(0, ScaleValue(scaled, kCellMarginTop), 0, -ScaleValue(scaled, kCellMarginBottom));
  const int side = ScaleValue(scaled, kThumbnailSideMargin);
  const int labelHeight = ScaleValue(scaled, kLabelHeight);
  const QRect label(content.left(), content.bottom() - labelHeight + 1, content.width(), labelHeight);
  // The picture gets what the margins and the name leave. In a 130 pixel cell that is 130 - 2 * 17
  // = 96 wide and 130 - 6 - 6 - 24 - 10 = 84 high, so the area is not square.
  const QRect picture(content.left() + side, content.top() + ScaleValue(scaled, kPictureMarginTop),
                      content.width() - 2 * side, label.top() - content.top() - ScaleValue(scaled, kPictureMarginTop));

  // The name, and over it the search terms' highlights as the list draws them.
  const std::string name = CellText(node, static_cast<int>(TViewType::vt_Name));
  const QString text = QString::fromStdString(name);
  pPainter.setPen(palette.color(QPalette::Text));
  const QString elided = pPainter.fontMetrics().elidedText(text, Qt::ElideRight, label.width() - 4);
  pPainter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter, elided);
  // Highlights are drawn just for a name that fits. In a shortened one the characters no longer
  // stand where the handler, which gets the full name, would measure them.
  if (const auto& drawText = fTree.Events().OnDrawText; drawText && elided == text) {
    const int textWidth = pPainter.fontMetrics().horizontalAdvance(text);
    // Repeats the centring that drawText applied above, so that the handler draws exactly over the
    // text already there.
    const int left = label.left() + std::max(0, (label.width() - textWidth) / 2);
    const int top = label.top() + (label.height() - pPainter.fontMetrics().height()) / 2;
    TVTPaintCell cell;
    cell.Canvas = &pPainter;
    cell.Node = node;
    cell.Column = fTree.MainColumn();
    // The right and bottom edges of this rectangle lie outside it, whereas QRect's belong to it,
    // hence the added 1.
    cell.CellRect = {label.left(), label.top(), label.right() + 1, label.bottom() + 1};
    drawText(cell, name, {left, top, left + textWidth, top + pPainter.fontMetrics().height()});
  }

  if (fShowCheckboxes) {
    QStyleOptionButton box;
    box.rect = CheckBoxRect(pCell);
    box.state = QStyle::State_Enabled |
                (node->CheckState == TCheckState::csCheckedNormal ? QStyle::State_On : QStyle::State_Off);
    fControlList->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &pPainter, fControlList);
  }

  const auto cached = fThumbnailCache.find(node);
  // A value of -1 means requested but not yet there, and is drawn as busy like a missing entry.
  if (cached != fThumbnailCache.end() && cached->second >= 0) {
    const QPixmap& pixmap = fThumbnails[static_cast<std::size_t>(cached->second)];
    // The aspect ratio is kept, so the shorter side of the area decides: a 96 x 96 picture in the
    // 96 x 84 area is drawn at 84 x 84, with 6 free pixels on the left and right.
    const QSize drawn = pixmap.size().scaled(picture.size(), Qt::KeepAspectRatio);
    pPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    pPainter.drawPixmap(QRect(picture.left() + (picture.width() - drawn.width()) / 2,
                              picture.top() + (picture.height() - drawn.height()) / 2, drawn.width(), drawn.height()),
                        pixmap);
  } else {
    // The busy picture at half the thumbnail size and "Loading..." below it.
    const int busy = std::max(8, ThumbnailSize() / 2);
    QIcon icon;
    try {
      icon = QelResources().GetImageListForSize(busy).GetIcon(kBusyImageIndex);
    } catch (const std::exception&) {
      icon = QIcon();
    }
    if (icon.isNull()) icon = fControlList->style()->standardIcon(QStyle::SP_BrowserReload);
    // Centres the busy picture and its text as one block: in an area 84 high, with a 48 pixel
    // picture and 24 for the text, it starts (84 - 48 - 24) / 2 = 6 pixels down.
    const int busyTop = picture.top() + std::max(0, (picture.height() - busy - labelHeight) / 2);
    icon.paint(&pPainter, QRect(picture.left() + (picture.width() - busy) / 2, busyTop, busy, busy));
    pPainter.setPen(QColor(kLoadingTextColor));
    pPainter.drawText(QRect(content.left(), busyTop + busy, content.width(), labelHeight),
                      Qt::AlignHCenter | Qt::AlignVCenter, QString::fromLatin1(kThumbnailLoading));
    // This has to be the last use of the iterator, since the request adds to the map and may
    // invalidate it. An entry of -1 does not ask again, so repainting a waiting cell queues
    // nothing.
    if (cached == fThumbnailCache.end()) RequestThumbnail(node, pIndex);
  }
  pPainter.restore();
}

// Chooses the source of a picture in a fixed order: the shell item itself, then a thumbnail
// address the item offers, then the local file behind the path. What has none of these gets its
// type icon at once, without the pool.
void TVirtualThumbnailView::RequestThumbnail(const PVirtualNode pNode, const int pIndex) {
  // Marked before anything else, so that the next painting of the cell does not send a second
  // request.
  fThumbnailCache[pNode] = -1;
  const auto data = NodeData(pNode);
  if (!data) return;
  const int size = ThumbnailSize();
  const std::shared_ptr<ICancellationToken> token = fCancellationToken.Token();
  // The pool gets a weak reference, so that queued work does not keep the delivery object alive
  // after the view has gone.
  const std::weak_ptr<IThumbnailDeliveryTarget> target = fDelivery;
  if (const auto itemIdList = Supports<IItemIdList>(data)) {
    TThumbnailWorkRequest request;
    request.Width = size;
    request.Height = size;
    request.IconInstead = true;
    const QColor base = fControlList->palette().color(QPalette::Base);
    // Packed with red in the lowest byte: red 1, green 2 and blue 3 give 0x030201, the reverse of
    // Qt's own order.
    request.BackgroundColor = base.red() | (base.green() << 8) | (base.blue() << 16);
    auto workItem = New<TThumbnailWorkItem>(itemIdList, request, std::weak_ptr<IThumbnailViewer>(fDelivery), pIndex, 0, token);
    TThumbnailThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
    return;
  }
  const std::string fullPath = CellText(pNode, static_cast<int>(TViewType::vt_FullPath));
  if (const std::string address = data->GetFormattedString(TShellColumns::ThumbnailSmallUri()); !address.empty()) {
    auto workItem = New<TURLBasedThumbnailWorkItem>(address, fullPath, size, size, target, pIndex, token);
    TThumbnailThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
    return;
  }
  // Just absolute paths are tried as local files.
  if (fullPath.starts_with('/')) {
    auto workItem = New<TPathThumbnailWorkItem>(fullPath, size, target, pIndex, token);
    TThumbnailThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
    return;
  }
  ThumbnailFromIcon(fullPath, pIndex);
}

void TVirtualThumbnailView::ThumbnailFromIcon(const std::string& pPath, const int pIndex) {
  if (pPath.empty()) return;
  const std::string extension = TPath::ExtractFileExtension(pPath, 0);
  const int index = extension.empty()
                        ? TQelSystemImageList::GetFolderIconNumber()
                        : TQelSystemImageList::GetIndexFromExtension(extension, TQelImageListSize::si_Jumbo);
  const int size = ThumbnailSize();
  const QColor background = fControlList->palette().color(QPalette::Base);
  QImage bitmap(size, size, QImage::Format_ARGB32_Premultiplied);
  // The background is drawn even if no icon is found, so the cell still gets a picture and leaves
  // the busy state.
  bitmap.fill(background);
  const QIcon icon = TQtSystemImageList::Icon(index);
  if (!icon.isNull()) {
    QPainter painter(&bitmap);
    // Drawn into the full rectangle because an icon may return a pixmap smaller than the size
    // asked for.
    painter.drawImage(bitmap.rect(), icon.pixmap(QSize(size, size)).toImage());
  }
  SetThumbnailBitmap(std::move(bitmap), pIndex);
}

void TVirtualThumbnailView::SetThumbnailBitmap(QImage pNewBitmap, const int pIndex) {
  const PVirtualNode node = NodeOfCell(pIndex);
  if (node == nullptr || pNewBitmap.isNull()) return;
  const QImage fitted =
      FitThumbnailToSquare(pNewBitmap, ThumbnailSize(), fControlList->palette().color(QPalette::Base));
  // Pictures are added at the end and the cache entry points at the newest one, so positions
  // handed out earlier stay valid until ResetCache.
  fThumbnails.push_back(QPixmap::fromImage(fitted));
  fThumbnailCache[node] = static_cast<int>(fThumbnails.size() - 1);
  fControlList->viewport()->update(CellRect(pIndex));
}

QPixmap TVirtualThumbnailView::CachedThumbnail(const PVirtualNode pNode) const {
  const auto found = fThumbnailCache.find(pNode);
  if (found == fThumbnailCache.end() || found->second < 0) return {};
  return fThumbnails[static_cast<std::size_t>(found->second)];
}

// Gives one new state to all selected rows, taken from the cell clicked, or from the first
// selected one if the index is negative. With row 2 checked and row 4 not, a click on row 4's box
// checks both, while the space key, going by row 2, unchecks both.
void TVirtualThumbnailView::ToggleChecks(const int pIndex) {
  const int first = pIndex >= 0 ? pIndex : fControlList->GetFirstSelectedIndex();
  const PVirtualNode firstNode = NodeOfCell(first);
  if (firstNode == nullptr) return;
  const bool newState = firstNode->CheckState != TCheckState::csCheckedNormal;
  std::vector<int> rows;
  for (const QModelIndex& index : fControlList->selectionModel()->selectedIndexes()) rows.push_back(index.row());
  // The selection model promises no order, so the rows are sorted for the handler to be called
  // from top to bottom.
  std::sort(rows.begin(), rows.end());
  if (rows.empty()) rows.push_back(first);
  if (OnBeginUpdate) OnBeginUpdate();
  try {
    for (const int row : rows)
      if (const PVirtualNode node = NodeOfCell(row); node != nullptr && OnItemChecked) OnItemChecked(node, newState);
  } catch (...) {
    // The end of the update is also reported when a handler throws, as an update left open would
    // upset the pairing of the two calls.
    if (OnEndUpdate) OnEndUpdate();
    throw;
  }
  if (OnEndUpdate) OnEndUpdate();
  fControlList->viewport()->update();
}

void TVirtualThumbnailView::SelectionToTree(const QItemSelection& pSelected, const QItemSelection& pDeselected) {
  if (!OnItemSelected) return;
  if (OnBeginUpdate) OnBeginUpdate();
  try {
    // Deselected rows are reported before the newly selected ones, so that in moving from one row
    // to another the owner does not see both selected in between.
    for (const auto& [selection, value] : {std::pair{&pDeselected, false}, std::pair{&pSelected, true}}) {
      for (const QItemSelectionRange& range : *selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
          // Nodes that already have the wanted state are passed over, which saves the owner
          // needless calls.
          const PVirtualNode node = NodeOfCell(row);
          if (node != nullptr && node->Selected != value) OnItemSelected(node, value);
        }
      }
    }
  } catch (...) {
    if (OnEndUpdate) OnEndUpdate();
    throw;
  }
  if (OnEndUpdate) OnEndUpdate();
  const QModelIndex current = fControlList->currentIndex();
  // The focus follows once the selection has been passed on, and just to a node that the tree now
  // shows as selected.
  if (const PVirtualNode node = NodeOfCell(current.row()); node != nullptr && node->Selected)
    fTree.SetFocusedNode(node);
}

// The tree's handlers expect points in the tree's own viewport, so the point travels by way of
// screen coordinates. A tree that is no scroll area gets the point unchanged.
TPoint TVirtualThumbnailView::TreePoint(const QPoint pViewportPoint) const {
  const QPoint global = fControlList->viewport()->mapToGlobal(pViewportPoint);
  auto* const treeView = dynamic_cast<QAbstractScrollArea*>(&fTree);
  const QPoint local = treeView != nullptr ? treeView->viewport()->mapFromGlobal(global) : pViewportPoint;
  return {local.x(), local.y()};
}

void TVirtualThumbnailView::RightButtonReleased(const QPoint pPoint, const Qt::KeyboardModifiers pModifiers) {
  const QModelIndex index = fControlList->indexAt(pPoint);
  // A cell outside the selection becomes the selection before the menu opens, so that the menu
  // acts on the cell under the pointer.
  if (index.isValid() && !fControlList->selectionModel()->isSelected(index)) {
    fControlList->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    fControlList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }
  // The mouse handler gets the point in the grid's coordinates, whereas the context menu below
  // gets the tree's.
  if (OnMouseUp) OnMouseUp(TVTMouseButton::mbRight, ThumbnailShift(pModifiers, {}), {pPoint.x(), pPoint.y()});
  if (const auto& popup = fTree.Events().OnContextPopup) {
    bool handled = false;
    popup(TreePoint(pPoint), handled);
  }
}

void TVirtualThumbnailView::StartDrag(const int pIndex) {
  const auto& createDataObject = fTree.Events().OnCreateDataObject;
  if (!createDataObject || fNodes.empty()) return;
  fControlList->setToolTip({});
  // The tree's handler asks the options and the drag manager and collects
  // the selected items, which are the grid's.
  std::shared_ptr<IDataObject> dataObject;
  createDataObject(dataObject);
  if (!dataObject) return;
  fIsDragging = true;
  auto* const drag = new QDrag(fControlList);
  // The drag takes ownership of the mime data, hence the release.
  drag->setMimeData(TVirtualStringTreeEx::MakeMimeData(dataObject->GetDragData()).release());
  if (const QPixmap picture = CachedThumbnail(NodeOfCell(pIndex)); !picture.isNull()) {
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
  }
  // Blocks in its own event loop until the drop or its cancellation; fIsDragging covers just this
  // time.
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
  fIsDragging = false;
  fControlList->viewport()->update();
}

std::uint32_t TVirtualThumbnailView::DragOver(const QMimeData& pData, const QPoint pPoint,
                                              const Qt::KeyboardModifiers pModifiers, const Qt::MouseButtons pButtons,
                                              const Qt::DropActions pPossible, const bool pLeaving) {
  const auto& dragOver = fTree.Events().OnDragOver;
  if (!dragOver) return kDropEffectNone;
  std::uint32_t effect = static_cast<std::uint32_t>(pPossible.toInt()) & kDropEffectAll;
  bool accept = false;
  if (pLeaving) {
    // On leaving, the handler is told without data, point or target, so that it can clear what it
    // showed for the drag; its answer is not used.
    dragOver(nullptr, {}, true, {}, nullptr, effect, accept);
    return kDropEffectNone;
  }
  const std::shared_ptr<IDataObject> dataObject = ThumbnailDataObject(pData);
  if (!dataObject) return kDropEffectNone;
  const PVirtualNode target = NodeOfCell(fControlList->indexAt(pPoint).row());
  // Called for its side effect: a row whose item was let go has it loaded again before the handler
  // looks at the target.
  if (target != nullptr) (void)NodeData(target);
  dragOver(dataObject, ThumbnailShift(pModifiers, pButtons), false, TreePoint(pPoint), target, effect, accept);
  return accept ? effect : kDropEffectNone;
}

std::uint32_t TVirtualThumbnailView::Drop(const QMimeData& pData, const QPoint pPoint,
                                          const Qt::KeyboardModifiers pModifiers, const Qt::MouseButtons pButtons,
                                          std::uint32_t pEffect) {
  const auto& dragDrop = fTree.Events().OnDragDrop;
  const std::shared_ptr<IDataObject> dataObject = ThumbnailDataObject(pData);
  if (!dragDrop || !dataObject) return kDropEffectNone;
  dragDrop(dataObject, ThumbnailShift(pModifiers, pButtons), TreePoint(pPoint), pEffect);
  fControlList->viewport()->update();
  // Returns the effect as it stands after the handler has run, which dropEvent turns into Qt's
  // action.
  return pEffect;
}

bool TVirtualThumbnailView::ForwardKeyToTree(const int pKey, const Qt::KeyboardModifiers pModifiers) {
  const auto& keyDown = fTree.Events().OnKeyDown;
  if (!keyDown) return false;
  TVTKey key{pKey, ThumbnailShift(pModifiers, {})};
  keyDown(key);
  // The handler marks a key as consumed by setting it to 0; a key left as it was goes on to the
  // list view.
  return key.Key == 0;
}

bool TVirtualThumbnailView::ScrollbarVisible(const bool pVertical) const {
  const QScrollBar* const bar = pVertical ? fControlList->verticalScrollBar() : fControlList->horizontalScrollBar();
  return bar != nullptr && bar->isVisible();
}

int TVirtualThumbnailView::ScrollbarSize(const bool pVertical) const {
  const QScrollBar* const bar = pVertical ? fControlList->verticalScrollBar() : fControlList->horizontalScrollBar();
  if (bar == nullptr) return 0;
  // Taken from the size hint and not from the actual size, so the answer also holds while the bar
  // is hidden.
  return pVertical ? bar->sizeHint().width() : bar->sizeHint().height();
}

// Opens the name editor over the first selected cell. The editor is created on first use and kept
// for later renames; CloseRenamer just hides it.
void TVirtualThumbnailView::RenameCurrentSelected() {
  const int row = fControlList->GetFirstSelectedIndex();
  const PVirtualNode node = NodeOfCell(row);
  if (node == nullptr) return;
  CloseRenamer(false);
  const QModelIndex index = fModel->index(row);
  fControlList->setCurrentIndex(index);
  // Scrolling has to happen before the editor is shown, because scrollContentsBy closes an open
  // one, and before the cell's rectangle is read, because it moves the cell.
  fControlList->scrollTo(index);
  const QRect cell = CellRect(row);
  const QWidget& scaled = fParent ? *fParent : *fFrame;
  fRenamedNode = node;
  fRenamedOldName = CellText(node, static_cast<int>(TViewType::vt_Name));
  if (fRenamer == nullptr) {
    fRenamer = new QLineEdit(fControlList->viewport());
    fRenamer->setObjectName(QStringLiteral("RenameCaption"));
    fRenamer->installEventFilter(this);
    connect(fRenamer, &QLineEdit::editingFinished, this, [this] {
      // Losing the focus confirms, as the return key does.
      if (fRenamer != nullptr && fRenamer->isVisible() && !fRenamer->hasFocus()) CloseRenamer(true);
    });
  }
  const QString text = QString::fromStdString(fRenamedOldName);
  fRenamer->setText(text);
  const int width = std::max(fRenamer->fontMetrics().horizontalAdvance(text) + 12, cell.width());
  const int labelHeight = ScaleValue(scaled, kLabelHeight);
  // The same place as the label in PaintCell: for a 130 pixel cell at the top, 129 - 6 - 24 + 1 =
  // 100.
  const int top = cell.bottom() - ScaleValue(scaled, kCellMarginBottom) - labelHeight + 1;
  fRenamer->setGeometry(cell.left(), top, width, std::max(labelHeight, fRenamer->sizeHint().height()));
  fRenamer->setSelection(0, ThumbnailRenameSelectionLength(text));
  fRenamer->show();
  fRenamer->setFocus();
}

bool TVirtualThumbnailView::IsRenaming() const { return fRenamer != nullptr && fRenamer->isVisible(); }

// Ends a rename, with or without applying it, and does nothing when none is open, so callers need
// not ask first. Node and names are copied beforehand because the delayed call runs when the
// fields may already serve another rename.
void TVirtualThumbnailView::CloseRenamer(const bool pConfirm) {
  if (!IsRenaming()) return;
  const PVirtualNode node = fRenamedNode;
  const std::string oldName = fRenamedOldName;
  const std::string newName = fRenamer->text().toStdString();
  // Cleared before hiding and moving the focus, both of which can send events back into the view.
  fRenamedNode = nullptr;
  fRenamer->hide();
  fControlList->setFocus();
  if (!pConfirm || node == nullptr) return;
  // The rename runs after the key or click that confirmed it has been handled.
  QTimer::singleShot(0, this, [this, node, oldName, newName] {
    // The list may have changed before the timer fires, so the node is looked up again and a row
    // that has gone is not renamed. With the view as the timer's context, nothing runs once the
    // view is destroyed.
    if (OnRename && std::find(fNodes.begin(), fNodes.end(), node) != fNodes.end()) OnRename(node, oldName, newName);
  });
}

}  // namespace qel
