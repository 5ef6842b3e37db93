/*
 * Steers a drag through one drop target at a time. A drag-over picks the target, enters it and
 * remembers it together with its item, the accepted effect and the key state; the drop works from
 * that memory and is not told the item again. A drop with no entered target therefore does
 * nothing. The list of dragged items is separate state: it bars drops onto itself, decides whether
 * system folders need confirming, and is refreshed after a drop.
 */
#include "model/DragManager.h"

#include <utility>

#include "core/Slot.h"
#include "core/logging/Debug.h"
#include "core/xml/GenericsHelpers.h"
#include "model/ResultObjects.h"
#include "model/RootOperations.h"
#include "model/UserDialogs.h"

namespace qel {

namespace {

constinit TSlot<TDragDropPermissionsQuery> gDragDropPermissionsQuery;

// A result object on its way out of the tree, or of a disposed root.
bool DragIsBlocked(const std::shared_ptr<IHierarchicalObject>& pObject) {
  // The object must not be null, since its root is asked for below; one without a root counts as
  // not blocked.
  if (const auto element = Supports<IHierarchicalElement>(pObject);
      element && element->GetFolderState().Contains(TFolderState::fsRemoving))
    return true;
  const auto root = pObject->GetRoot();
  return root && HasState(root->GetState(), rsDisposed);
}

}  // namespace

TDragManager::TDragManager(TRefreshableQuery pOnGetDefaultRefreshable, TDragDropPermissionsQuery pPermissions)
    : fOnGetDefaultRefreshable(std::move(pOnGetDefaultRefreshable)), fPermissions(std::move(pPermissions)) {}

void SetDragDropPermissionsQuery(TDragDropPermissionsQuery pQuery) { gDragDropPermissionsQuery.Install(std::move(pQuery)); }

TDragDropPermissions ProgramDragDropPermissionsNow() {
  // The query is copied out first, so the test for empty and the call use the same one even if
  // another is installed meanwhile.
  const TDragDropPermissionsQuery query = gDragDropPermissionsQuery.Get();
  return query ? query() : TDragDropPermissions{};
}

TDragDropPermissions TDragManager::Permissions() const {
  return fPermissions ? fPermissions() : ProgramDragDropPermissionsNow();
}

bool TDragManager::DragOver(const std::shared_ptr<IDataObject>& pDataObject,
                            const std::shared_ptr<IDropTargetProvider>& pSource,
                            const std::shared_ptr<IInterface>& pTargetItem, const std::uint32_t pKeyState,
                            TPoint& pPoint, std::uint32_t& pEffect) {
  bool accepted = false;
  try {
    accepted = EnterOrDragOver(pDataObject, pSource, pTargetItem, pKeyState, pPoint, pEffect);
  } catch (...) {
    // An exception forgets the effect just as a refusal does, so a later drop cannot carry an
    // effect from an earlier position.
    fLastAcceptedEffect = kDropEffectNone;
    fLastShiftState = 0;
    throw;
  }
  if (accepted) {
    fLastAcceptedEffect = pEffect;
    // A key state of 0 keeps the former one, so a right button seen earlier still counts at the
    // drop.
    if (pKeyState != 0) fLastShiftState = pKeyState;
  } else {
    fLastAcceptedEffect = kDropEffectNone;
    fLastShiftState = 0;
  }
  return accepted;
}

bool TDragManager::EnterOrDragOver(const std::shared_ptr<IDataObject>& pDataObject,
                                   const std::shared_ptr<IDropTargetProvider>& pSource,
                                   const std::shared_ptr<IInterface>& pTargetItem, const std::uint32_t pKeyState,
                                   const TPoint pPoint, std::uint32_t& pEffect) {
  if (!Permissions().AllowDragDrop) {
    ReleaseShellDropTarget();
    return false;
  }
  // This runs before the test for own items: once the list has been emptied, its former members
  // can be targets again.
  CheckDraggedItems();
  // Nothing is dropped onto an item of its own drag.
  if (IsDraggedItem(pTargetItem)) {
    ReleaseShellDropTarget();
    return false;
  }
  // Over empty space the old target is left on every call, so the view's target is entered anew
  // each time.
  if (!pTargetItem) {
    ReleaseShellDropTarget();
    if (!pSource) return false;
  }
  // The same item as before keeps its entered target.
  if (!(fShellDropItem && pTargetItem && TGenerics::IsSameObject(pTargetItem, fDropItem))) {
    // The item is remembered even if its target then refuses. It is empty when the view's own
    // target is used over empty space, which later sends the refresh to the view.
    fDropItem = pTargetItem;
    ReleaseShellDropTarget();
    std::shared_ptr<IDropTarget> target;
    const auto object = Supports<IHierarchicalObject>(fDropItem);
    const auto root = object && !DragIsBlocked(object) ? object->GetRoot() : nullptr;
    if (const auto operations = ResolveRootOperations(root))
      target = operations->GetDropTarget(object);
    else if (pSource)
      target = pSource->GetDropTarget();
    // A target that refuses the drag is not entered, so it is not left either.
    if (!target || !target->DragEnter(pDataObject, pKeyState, pPoint, pEffect)) return false;
    fShellDropItem = std::move(target);
  }
  // A target that answers true with no effect left is refused, yet it stays entered and still gets
  // its DragLeave later.
  return fShellDropItem->DragOver(pKeyState, pPoint, pEffect) && pEffect != kDropEffectNone;
}

std::uint32_t TDragManager::PerformDragDrop(const std::shared_ptr<IDataObject>& pDataObject,
                                            const std::shared_ptr<IDropTargetProvider>& pSource, TPoint& pPoint,
                                            const std::uint32_t pKeyState) {
  const TDragDropPermissions permissions = Permissions();
  // With the options against it, an entered target stays entered until the drag leaves.
  if (!fShellDropItem || permissions.RestrictedMode || !permissions.AllowDragDrop) {
    AbandonDrop(nullptr);
    return kDropEffectNone;
  }
  // With the field emptied first, a DragLeave that arrives during the confirmation or the drop
  // finds nothing to leave.
  const std::shared_ptr<IDropTarget> target = std::exchange(fShellDropItem, nullptr);
  std::uint32_t effect = fLastAcceptedEffect;
  // With the right button the target offers its own choice of all three.
  if ((fLastShiftState & kDragKeyRightButton) != 0) effect |= kDropEffectAll;
  // The right button sets the move bit as well: an accepted copy (1) becomes 1 | 7 = 7, so the
  // question can come up although only a copy was accepted.
  if ((effect & kDropEffectMove) != 0 && !ConfirmSystemFolders()) {
    AbandonDrop(target);
    return kDropEffectNone;
  }
  if (!target->Drop(pDataObject, pKeyState, pPoint, effect)) {
    AbandonDrop(target);
    return kDropEffectNone;
  }
  if (const auto refreshable = Supports<IRefreshable>(fDropItem)) {
    RefreshAfterDrop(refreshable);
    if (const auto object = Supports<IHierarchicalObject>(fDropItem))
      TDebug::DebugLog(ClassName() + "PerformDragDrop(): Drop on " + object->GetFullPath());
  } else if (pSource) {
    // A view target that cannot be refreshed ends up as an empty argument, which selects the
    // default refreshable.
    RefreshAfterDrop(Supports<IRefreshable>(pSource->GetDropTarget()));
  } else {
    RefreshAfterDrop(nullptr);
  }
  target->DragLeave();
  fDropItem.reset();
  fDraggedItems.clear();
  return effect;
}

void TDragManager::SetDraggedItems(std::vector<std::shared_ptr<IInterface>> pItems) {
  fDraggedItems = std::move(pItems);
}

void TDragManager::DragLeave() { ReleaseShellDropTarget(); }

void TDragManager::ReleaseShellDropTarget() {
  // The field is cleared before the call, so a repeated leave does nothing.
  if (const auto target = std::exchange(fShellDropItem, nullptr)) target->DragLeave();
}

void TDragManager::AbandonDrop(const std::shared_ptr<IDropTarget>& pTarget) {
  if (pTarget) pTarget->DragLeave();
  fDropItem.reset();
  fDraggedItems.clear();
}

void TDragManager::CheckDraggedItems() {
  for (const auto& item : fDraggedItems) {
    if (const auto object = Supports<IHierarchicalObject>(item); object && DragIsBlocked(object)) {
      // One blocked item discards the whole list. The return must follow at once, because clearing
      // invalidates the loop's iterators.
      fDraggedItems.clear();
      return;
    }
  }
}

bool TDragManager::IsDraggedItem(const std::shared_ptr<IInterface>& pItem) const {
  if (!pItem) return false;
  for (const auto& item : fDraggedItems)
    if (TGenerics::IsSameObject(item, pItem)) return true;
  return false;
}

void TDragManager::RefreshAfterDrop(const std::shared_ptr<IRefreshable>& pRefreshable) {
  if (pRefreshable) {
    pRefreshable->Refresh(false);
  } else if (fOnGetDefaultRefreshable) {
    if (const auto fallback = fOnGetDefaultRefreshable()) fallback->Refresh(false);
  }
  // The drop may have put dragged items on their way out; checking again keeps them from being
  // refreshed, along with the rest of the list.
  CheckDraggedItems();
  for (const auto& item : fDraggedItems) {
    const auto element = Supports<IHierarchicalElement>(item);
    const auto root = element ? element->GetRoot() : nullptr;
    // A root that follows changes by itself needs no refresh.
    if (!root || HasState(root->GetState(), rsAutomaticUpdates)) continue;
    if (const auto refreshable = Supports<IRefreshable>(item)) refreshable->Refresh(true);
  }
}

bool TDragManager::ConfirmSystemFolders() const {
  THierarchicalObjects objects;
  for (const auto& item : fDraggedItems)
    if (auto object = Supports<IHierarchicalObject>(item)) objects.push_back(std::move(object));
  // A move takes the items away from their place, so the warning is the one for deleting.
  return WarnForSystemFolders(objects, TFileOperationType::DeleteOperation);
}

}  // namespace qel
