#pragma once
// The thumbnail mode of a result list: the grid laid over the list's tree
// (which stays the data source and is hidden while the grid shows), the
// list/icons toggle in the list's corner, zooming with Ctrl and the wheel,
// the grid following the tree, and the mode kept per presenter id in the
// options. The list presenter owns one and forwards to it. Main thread.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <string>

#include "core/Core.h"
#include "model/ResultModelTypes.h"
#include "ui/views/VirtualTree.h"

class QWidget;

namespace qel {

class TVirtualThumbnailView;
class TQelThumbnailToggleButton;

// The margin between the toggle and the list's corner at 96 DPI.
inline constexpr int kThumbnailToggleMargin = 3;

class TListThumbnailMode final : public QObject {
 public:
  struct THandlers {
    // The mode change through the presenter (which derived presenters may
    // extend).
    std::function<void(TThumbnailMode pMode)> SetThumbnailMode;
    // A cell was double-clicked or Enter pressed.
    std::function<void()> ItemDoubleClicked;
    // The grid's name editor confirmed a name.
    std::function<void(PVirtualNode pNode, const std::string& pNewName)> Rename;
  };

  // pTree must outlive this object; a tree that is no widget, or has no
  // parent, shows no grid.
  TListThumbnailMode(IVirtualTree& pTree, const TGUID& pPresenterID, THandlers pHandlers);
  ~TListThumbnailMode() override;

  // On: the toggle is made and the mode stored for the presenter id comes
  // back. Off: the toggle goes; the mode stays as it is.
  void SetSupportsThumbnailView(bool pValue);
  [[nodiscard]] bool SupportsThumbnailView() const noexcept { return fSupportsThumbnailView; }
  // disabled while there is no grid.
  [[nodiscard]] TThumbnailMode GetThumbnailMode() const;
  // Nothing without support or when the mode is the current one; otherwise
  // the tree shows exactly for disabled, the grid (made on first use) takes
  // the mode and follows the tree, and the mode is stored.
  void SetThumbnailMode(TThumbnailMode pMode);
  // One size up or down, through the handlers' mode change.
  void StepThumbnailMode(bool pLarger);
  // Ctrl and the wheel: one step, queued behind the wheel event; handled.
  void MouseWheel(TShiftState pShift, int pWheelDelta, bool& pHandled);
  // The grid reads the tree again (fully when its first row is not the
  // tree's); only while a thumbnail mode shows.
  void SyncThumbnailView(bool pFull = false);
  // In-place rename in the grid; false while the rows show.
  bool RenameCurrentSelected();

  [[nodiscard]] TVirtualThumbnailView* ThumbnailView() const noexcept { return fVirtualThumbnailView.get(); }
  [[nodiscard]] TQelThumbnailToggleButton* ToggleButton() const noexcept { return fThumbnailToggleButton; }
  // The toggle, made on first use over the tree's corner.
  TQelThumbnailToggleButton* GetThumbnailToggleButton();
  void PositionThumbnailToggleButton();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateThumbnailView(TThumbnailMode pMode);
  void FollowTreeGeometry();
  [[nodiscard]] QWidget* TreeWidget() const;
  void StoreMode(TThumbnailMode pMode) const;
  [[nodiscard]] TThumbnailMode StoredMode() const;

  IVirtualTree& fTree;
  const TGUID fPresenterID;
  const THandlers fHandlers;
  bool fSupportsThumbnailView = false;
  std::unique_ptr<TVirtualThumbnailView> fVirtualThumbnailView;
  QPointer<TQelThumbnailToggleButton> fThumbnailToggleButton;
};

}  // namespace qel
