#pragma once
// Decides, while something is dragged over a result view, whether it may be
// dropped on the result item under the cursor, and performs the drop. It
// copies or moves nothing itself: it hands the drag to the drop target of
// the item (from the item's root operations) or of the view, keeps the
// effect that target accepted, and after a drop refreshes what changed. It
// also protects the drag's own items: nothing is dropped onto one of them,
// items on their way out of the tree or of a disposed root take no drops,
// and moving system-critical folders is confirmed first.
//
// A view tells the manager which items a drag of its own started with and
// forwards its drag events in order: SetDraggedItems (own drags only), then
// DragOver while the cursor moves, then PerformDragDrop or DragLeave. All
// calls come from the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Core.h"
#include "core/Interfaces.h"
#include "model/DragData.h"
#include "options/global/OptionGeometry.h"

namespace qel {

// What a view offers of itself: its own drop target, used where no item is
// under the cursor or the item has none.
class IDropTargetProvider : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<IDropTarget> GetDropTarget() = 0;
};

class IDragManager : public virtual IInterface {
 public:
  // Whether a drop at the point would be accepted; pEffect as the target
  // answers. pSource and pTargetItem may be empty.
  virtual bool DragOver(const std::shared_ptr<IDataObject>& pDataObject,
                        const std::shared_ptr<IDropTargetProvider>& pSource,
                        const std::shared_ptr<IInterface>& pTargetItem, std::uint32_t pKeyState, TPoint& pPoint,
                        std::uint32_t& pEffect) = 0;
  // Performs the drop; answers the effect that happened (kDropEffectNone for none).
  virtual std::uint32_t PerformDragDrop(const std::shared_ptr<IDataObject>& pDataObject,
                                        const std::shared_ptr<IDropTargetProvider>& pSource, TPoint& pPoint,
                                        std::uint32_t pKeyState) = 0;
  // The items of a drag that starts in the view.
  virtual void SetDraggedItems(std::vector<std::shared_ptr<IInterface>> pItems) = 0;
  // Leaves the drop target entered last.
  virtual void DragLeave() = 0;
};

// What to refresh after a drop that had no refreshable target; may answer empty.
using TRefreshableQuery = std::function<std::shared_ptr<IRefreshable>()>;

// The options that allow drag and drop at all; read anew on every call.
struct TDragDropPermissions {
  bool AllowDragDrop = true;
  // Restricted mode: a drag is shown, but nothing is dropped.
  bool RestrictedMode = false;
};
using TDragDropPermissionsQuery = std::function<TDragDropPermissions()>;

// The program's permissions, asked by drag managers made without a query of
// their own; installed by the user interface at start (until then, and when
// empty, everything is allowed).
void SetDragDropPermissionsQuery(TDragDropPermissionsQuery pQuery);
[[nodiscard]] TDragDropPermissions ProgramDragDropPermissionsNow();

class TDragManager : public TInterfacedObject, public virtual IDragManager {
 public:
  // pPermissions tells the program's options (empty: drag and drop allowed,
  // no restricted mode); pOnGetDefaultRefreshable may be empty.
  TDragManager(TRefreshableQuery pOnGetDefaultRefreshable, TDragDropPermissionsQuery pPermissions);

  bool DragOver(const std::shared_ptr<IDataObject>& pDataObject, const std::shared_ptr<IDropTargetProvider>& pSource,
                const std::shared_ptr<IInterface>& pTargetItem, std::uint32_t pKeyState, TPoint& pPoint,
                std::uint32_t& pEffect) override;
  std::uint32_t PerformDragDrop(const std::shared_ptr<IDataObject>& pDataObject,
                                const std::shared_ptr<IDropTargetProvider>& pSource, TPoint& pPoint,
                                std::uint32_t pKeyState) override;
  void SetDraggedItems(std::vector<std::shared_ptr<IInterface>> pItems) override;
  void DragLeave() override;

 private:
  // DragOver without resetting the remembered effect on failure.
  bool EnterOrDragOver(const std::shared_ptr<IDataObject>& pDataObject,
                       const std::shared_ptr<IDropTargetProvider>& pSource,
                       const std::shared_ptr<IInterface>& pTargetItem, std::uint32_t pKeyState, TPoint pPoint,
                       std::uint32_t& pEffect);
  // Drops the dragged items once one of them is on its way out, so that
  // such a drag counts as one from elsewhere.
  void CheckDraggedItems();
  [[nodiscard]] bool IsDraggedItem(const std::shared_ptr<IInterface>& pItem) const;
  void RefreshAfterDrop(const std::shared_ptr<IRefreshable>& pRefreshable);
  [[nodiscard]] bool ConfirmSystemFolders() const;
  void ReleaseShellDropTarget();
  // Ends a drop: the taken target (when any) is left and the drag forgotten.
  void AbandonDrop(const std::shared_ptr<IDropTarget>& pTarget);
  [[nodiscard]] TDragDropPermissions Permissions() const;

  std::vector<std::shared_ptr<IInterface>> fDraggedItems;
  std::uint32_t fLastAcceptedEffect = kDropEffectNone;
  std::uint32_t fLastShiftState = 0;
  std::shared_ptr<IInterface> fDropItem;
  std::shared_ptr<IDropTarget> fShellDropItem;
  const TRefreshableQuery fOnGetDefaultRefreshable;
  const TDragDropPermissionsQuery fPermissions;
};

}  // namespace qel
