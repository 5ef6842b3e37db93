#pragma once
// The thumbnail grid of a result list: one square cell per row of the list's
// tree, with a picture, the item's name and a check box. It owns no items
// and no state the tree has: it mirrors the tree's rows (Update), reads
// their selection and check marks, and reports every user action back
// through its events, so that the tree stays the one place that holds
// selection and checks and every observer of the list follows.
//
// Pictures are fetched in the background when a cell is first drawn, at
// most once per row until the next reset: items with an item ID list get
// their shell thumbnail, local files theirs (made from the path on the
// thumbnail pool), cloud items that publish a picture address a download,
// and everything else its enlarged type icon. Each delivered picture is kept
// once at the current size; a mode change or a resolution change resets the
// cache, and work items of the old generation deliver nothing.
//
// Drags of the selected items start here as a QDrag of the tree's own drag
// data; drops over a cell are decided and performed by the tree's drag
// handlers (the result list's drag manager). Keys the grid does not use
// itself go to the tree's key handler, so the list's commands work the same
// in both modes. Main thread only.

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Core.h"
#include "core/threading/CancellationToken.h"
#include "model/ResultModelTypes.h"
#include "ui/kit/SmallControls.h"
#include "ui/views/VirtualTree.h"

class QLineEdit;

namespace qel {

class TThumbnailListModel;
class TThumbnailDelivery;
class TVirtualThumbnailView;

// The caption of a cell whose picture has not arrived yet.
inline constexpr const char* kThumbnailLoading = "Loading...";

// The part of a name the rename editor selects: the characters before the
// last "." when that stands after the first character, else the whole name.
// In UTF-16 code units of the name, as the editor counts.
[[nodiscard]] int ThumbnailRenameSelectionLength(const QString& pName);

// The control list under the grid: square cells flowing left to right,
// several selectable, the mouse, key, wheel and drag events handed to the
// view.
class TThumbnailControlList final : public TQelControlList {
 public:
  TThumbnailControlList(TVirtualThumbnailView& pOwner, QWidget* pParent);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  TVirtualThumbnailView& fOwner;
  QPoint fMouseDownPos;
  bool fPressedOnCell = false;
  bool fSwallowRelease = false;
};

class TVirtualThumbnailView final : public QObject {
 public:
  using TNodeEvent = std::function<void(PVirtualNode pNode, bool pValue)>;
  using TNotifyEvent = std::function<void()>;
  using TMouseEvent = std::function<void(TVTMouseButton pButton, TShiftState pShift, TPoint pPoint)>;
  using TMouseWheelEvent = std::function<void(TShiftState pShift, int pWheelDelta, TPoint pPoint, bool& pHandled)>;
  using TRenameEvent = std::function<void(PVirtualNode pNode, const std::string& pOldName, const std::string& pNewName)>;

  // The grid is made inside pParent over pBackupTree's rows; pBackupTree
  // must outlive the view, and the view is owned by its maker (the frame
  // goes with it). Starts in the medium size with check boxes.
  TVirtualThumbnailView(QWidget* pParent, const TGUID& pOwnerPresenterID, IVirtualTree& pBackupTree);
  ~TVirtualThumbnailView() override;

  // Reads the tree's rows again. Without pFull only the selection is read,
  // unless the rows differ from those shown.
  void Update(bool pFull);
  [[nodiscard]] const std::vector<PVirtualNode>& GetNodes() const noexcept { return fNodes; }
  // No cells, no pictures.
  void Reset();
  // Opens the name editor over the first selected cell.
  void RenameCurrentSelected();
  [[nodiscard]] bool IsRenaming() const;

  [[nodiscard]] TThumbnailMode ThumbnailMode() const noexcept { return fThumbnailMode; }
  // The cell size of the mode (the frame is hidden for disabled); a new
  // mode resets the pictures.
  void SetThumbnailMode(TThumbnailMode pMode);
  [[nodiscard]] bool ShowCheckboxes() const noexcept { return fShowCheckboxes; }
  void SetShowCheckboxes(bool pValue);

  // The side of the cells' pictures at the frame's resolution.
  [[nodiscard]] int ThumbnailSize() const;
  // The cell width at the frame's resolution.
  [[nodiscard]] int CellWidth() const;

  // Delivers the picture for a cell: the type icon of the path (a folder
  // icon without extension; nothing for an empty path), or a bitmap, fitted
  // into the square of the thumbnail size.
  void ThumbnailFromIcon(const std::string& pPath, int pIndex);
  void SetThumbnailBitmap(QImage pNewBitmap, int pIndex);
  // The row's picture; null while none arrived.
  [[nodiscard]] QPixmap CachedThumbnail(PVirtualNode pNode) const;
  // Requests made since the last reset (a cell drawn for the first time).
  [[nodiscard]] std::size_t RequestedThumbnails() const noexcept { return fThumbnailCache.size(); }

  // Whether a scroll bar shows, and its width (vertical) or height.
  [[nodiscard]] bool ScrollbarVisible(bool pVertical) const;
  [[nodiscard]] int ScrollbarSize(bool pVertical) const;

  [[nodiscard]] QWidget& Frame() const noexcept { return *fFrame; }
  [[nodiscard]] TThumbnailControlList& ControlList() const noexcept { return *fControlList; }
  [[nodiscard]] IVirtualTree& BackupTree() const noexcept { return fTree; }
  [[nodiscard]] const TGUID& OwnerPresenterID() const noexcept { return fOwnerPresenterID; }
  // The cell's rectangle in the control list's viewport; empty outside.
  [[nodiscard]] QRect CellRect(int pIndex) const;
  // The check box's indicator inside a cell rectangle.
  [[nodiscard]] QRect CheckBoxRect(const QRect& pCell) const;

  TNodeEvent OnItemChecked;
  TNodeEvent OnItemSelected;
  TNotifyEvent OnItemDoubleClicked;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnBeginUpdate;
  TNotifyEvent OnEndUpdate;
  TRenameEvent OnRename;

  // --- what the control list and the cell drawing call ---
  void PaintCell(QPainter& pPainter, const QRect& pCell, int pIndex, bool pSelected, bool pHot);
  [[nodiscard]] PVirtualNode NodeOfCell(int pIndex) const;
  // The row's hint text.
  [[nodiscard]] std::string HintText(PVirtualNode pNode) const;
  // Toggles the checks of the selected cells after the state of pIndex's
  // node (the first selected cell for -1).
  void ToggleChecks(int pIndex);
  // The control list's selection differs from the tree's: the tree follows.
  void SelectionToTree(const QItemSelection& pSelected, const QItemSelection& pDeselected);
  void RightButtonReleased(QPoint pPoint, Qt::KeyboardModifiers pModifiers);
  void StartDrag(int pIndex);
  // The tree's drag handlers over the cell under the point; the effect.
  [[nodiscard]] std::uint32_t DragOver(const QMimeData& pData, QPoint pPoint, Qt::KeyboardModifiers pModifiers,
                                       Qt::MouseButtons pButtons, Qt::DropActions pPossible, bool pLeaving);
  [[nodiscard]] std::uint32_t Drop(const QMimeData& pData, QPoint pPoint, Qt::KeyboardModifiers pModifiers,
                                   Qt::MouseButtons pButtons, std::uint32_t pEffect);
  // The key for the tree's handler; true when that consumed it.
  bool ForwardKeyToTree(int pKey, Qt::KeyboardModifiers pModifiers);
  void CloseRenamer(bool pConfirm);
  [[nodiscard]] bool IsDragging() const noexcept { return fIsDragging; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ResetCache();
  void RequestThumbnail(PVirtualNode pNode, int pIndex);
  void ReadSelection();
  void ApplyCellSize();
  [[nodiscard]] TPoint TreePoint(QPoint pViewportPoint) const;
  [[nodiscard]] std::string CellText(PVirtualNode pNode, int pViewType) const;
  [[nodiscard]] std::shared_ptr<IMetaDataFormatter> NodeData(PVirtualNode pNode) const;
  [[nodiscard]] bool SameRows() const;

  IVirtualTree& fTree;
  const TGUID fOwnerPresenterID;
  QPointer<QWidget> fParent;
  QWidget* fFrame;
  QPointer<QWidget> fFrameGuard;
  TThumbnailControlList* fControlList;
  TThumbnailListModel* fModel;
  std::vector<PVirtualNode> fNodes;
  // The picture of each row asked for since the last reset: its index in
  // fThumbnails, -1 while it has not arrived.
  std::unordered_map<PVirtualNode, int> fThumbnailCache;
  std::vector<QPixmap> fThumbnails;
  CancellationToken fCancellationToken;
  std::shared_ptr<TThumbnailDelivery> fDelivery;
  TThumbnailMode fThumbnailMode = TThumbnailMode::medium;
  bool fShowCheckboxes = true;
  bool fIsDragging = false;
  bool fReadingSelection = false;
  int fLastLogicalDpi = 0;
  QLineEdit* fRenamer = nullptr;
  PVirtualNode fRenamedNode = nullptr;
  std::string fRenamedOldName;
};

}  // namespace qel
