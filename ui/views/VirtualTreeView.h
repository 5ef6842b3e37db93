#pragma once
// The list on screen: a QTreeView over a flat model that asks the tree's
// events for every cell it paints (never a widget or stored text per row),
// with the header's master check box, check boxes, system icons, the
// in-place editor, type-ahead, drag and drop of file lists, the delayed
// selection-change event, the empty-list message and tooltips from the hint.
//
// The tree is flat: there is nothing to expand, so expanding, expand-button
// images and Right/Left on several selected nodes have no counterpart.

#include <QtCore/QElapsedTimer>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtWidgets/QTreeView>
#include <functional>
#include <memory>
#include <string>

#include "model/DragData.h"
#include "ui/views/VirtualTreeBase.h"
#include "ui/views/VirtualTreeRules.h"

class QMimeData;

namespace qel {

class TVTHeaderEx;
class TVirtualTreeModel;
class TVirtualTreeDelegate;

class TVirtualStringTreeEx final : public QTreeView, public TBaseVirtualTree {
 public:
  explicit TVirtualStringTreeEx(QWidget* pParent = nullptr);
  ~TVirtualStringTreeEx() override;

  [[nodiscard]] IColumnSetHeader& Header() override;
  [[nodiscard]] const IColumnSetHeader& Header() const override;
  [[nodiscard]] TVTHeaderEx& HeaderEx() const { return *fHeader; }
  [[nodiscard]] TVirtualTreeModel& TreeModel() const { return *fModel; }

  [[nodiscard]] PVirtualNode FocusedNode() const override;
  void SetFocusedNode(PVirtualNode pNode) override;
  void InvalidateNode(PVirtualNode pNode) override;
  void Invalidate() override;
  bool EditNode(PVirtualNode pNode, int pColumn) override;
  [[nodiscard]] bool IsEditing() const override;
  // A click on a selected row starts its editor only once the double-click
  // interval has passed without a second click (which opens the item) or
  // any other press or key; true while it waits.
  [[nodiscard]] bool IsEditDelayed() const { return fDelayedEditTimer.isActive(); }
  [[nodiscard]] bool IsVisible() const override { return isVisible(); }
  [[nodiscard]] THitInfo GetHitTestInfoAt(TPoint pPoint) const override;
  [[nodiscard]] TRect GetDisplayRect(PVirtualNode pNode, int pColumn) const override;
  [[nodiscard]] TPoint ClientToScreen(TPoint pPoint) const override;
  void SetEmptyListMessage(std::string pMessage) override;
  [[nodiscard]] std::string EmptyListMessage() const override { return fEmptyListMessage; }
  void SetHint(std::string pHint) override;
  [[nodiscard]] const std::string& Hint() const { return fHint; }
  void SetDefaultNodeHeight(int pHeight) override;
  [[nodiscard]] int DefaultNodeHeight() const override { return fNodeHeight; }
  void SetShowGridLines(bool pValue) override;
  [[nodiscard]] bool ShowGridLines() const override { return fShowGridLines; }
  void SetChangeDelay(int pMilliseconds) override;
  [[nodiscard]] int ChangeDelay() const { return fChangeTimer.interval(); }

  // --- what painting and hit tests share ---
  // The node of a view row; nullptr outside the rows.
  [[nodiscard]] PVirtualNode NodeOfIndex(const QModelIndex& pIndex) const;
  // The parts of a cell (list coordinates) of the model column.
  [[nodiscard]] TVirtualTreeCellLayout CellLayout(PVirtualNode pNode, int pModelColumn, const QRect& pCell) const;
  // The system image of the node in the main column; -1 for none.
  [[nodiscard]] int ImageIndex(PVirtualNode pNode, int pModelColumn, bool pSelected, bool& pGhosted) const;
  // A picture of the program's own for a node's main cell, drawn in place of
  // a system image (lists of commands rather than files); a null icon: none.
  using TGetImageIconEvent = std::function<QIcon(PVirtualNode pNode, TImageKind pKind)>;
  void SetOnGetImageIcon(TGetImageIconEvent pHandler) { fOnGetImageIcon = std::move(pHandler); }
  [[nodiscard]] QIcon ImageIcon(PVirtualNode pNode, int pModelColumn, bool pSelected) const;
  [[nodiscard]] int CheckBoxSize() const;
  [[nodiscard]] int IconSize() const;
  // The tint of the sort column's cells; invalid when the column has none.
  [[nodiscard]] QColor ColumnTint(int pModelColumn) const;

  // Lays out the view's rows; a layout that only adds rows below the
  // viewport leaves the viewport's pixels as they are.
  void doItemsLayout() override;

  // Type-ahead: the first node from the focused one on (wrapping) that
  // OnIncrementalSearch (else the main column's text) matches.
  void keyboardSearch(const QString& search) override;

  // --- drag data ---
  // text/uri-list with the paths' exact bytes percent-encoded.
  [[nodiscard]] static std::unique_ptr<QMimeData> MakeMimeData(const TDragData& pData);
  [[nodiscard]] static std::shared_ptr<IDataObject> DataObjectFromMimeData(const QMimeData& pData);
  // Whether the drag now over a list entered it with the right button (one
  // flag for all lists).
  [[nodiscard]] static bool RightButtonDrag();

 protected:
  void RowsAboutToBeInserted(std::uint32_t pFirst, std::uint32_t pLast) override;
  void RowsInserted() override;
  void RowsAboutToBeRemoved(std::uint32_t pFirst, std::uint32_t pLast) override;
  void RowsRemoved() override;
  void RowsAboutToBeCleared() override;
  void RowsCleared() override;
  void LayoutAboutToBeChanged() override;
  void LayoutChanged() override;
  void RowChanged(PVirtualNode pNode) override;
  void MasterCheckStateChanged() override;
  void UpdateStarted() override;
  void UpdateEnded() override;
  void RequestSelection(PVirtualNode pNode, bool pSelected) override;
  void RequestSelectAll() override;
  void RequestInvertSelection() override;
  void RequestClearSelection() override;
  void SelectionChanged() override;

  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FlushAppendedRows() const;
  // The first row below the viewport, reckoned from the row height and the
  // scroll position (asking the view would lay out every row now).
  [[nodiscard]] int FirstRowOutOfSight() const;
  // A change of rows that the next layout must repaint.
  void NoteRowsChanged() const { fPendingLayout = TPendingLayout::Repaint; }
  // At the end of an update: rows appended below a full viewport reach the
  // view at most once per kAppendedRowsInterval (each time the view lays out
  // and paints all of its rows again); others at once.
  void ShowAppendedRowsPaced();
  void ViewSelectionChanged(const QItemSelection& pSelected, const QItemSelection& pDeselected);
  [[nodiscard]] bool IsCheckBoxHit(const QPoint& pPoint, PVirtualNode& pNode) const;
  bool DragOver(QDropEvent& pEvent, TShiftState pShift);
  void UpdateAccessibleName();
  void DelayedEditDue();
  void CancelDelayedEdit();

  TVirtualTreeModel* fModel;
  TVTHeaderEx* fHeader;
  TVirtualTreeDelegate* fDelegate;
  QTimer fChangeTimer;
  std::string fEmptyListMessage;
  std::string fHint;
  int fNodeHeight = 20;
  bool fShowGridLines = false;
  // Appends inside an update are shown to the view at once at its end.
  bool fDeferredInsert = false;
  // What the view's next layout is for: rows appended below the viewport
  // alone (nothing on screen moves), or changes it must repaint.
  enum class TPendingLayout { None, RowsOutOfSight, Repaint };
  mutable TPendingLayout fPendingLayout = TPendingLayout::None;
  // Row changes under way: the selection model's reports are not mirrored.
  int fStructureChanging = 0;
  QTimer fDelayedEditTimer;
  QTimer fAppendedRowsTimer;
  QElapsedTimer fSinceAppendedRowsShown;
  QPersistentModelIndex fDelayedEditIndex;
  PVirtualNode fDelayedEditNode = nullptr;
  std::string fSearchText;
  QElapsedTimer fSearchClock;
  std::shared_ptr<IDataObject> fDragObject;
  std::uint32_t fLastDropEffect = 0;
  QString fMadeAccessibleName;
  TGetImageIconEvent fOnGetImageIcon;
};

}  // namespace qel
