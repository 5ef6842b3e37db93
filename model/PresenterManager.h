#pragma once
// The presenter manager of a window: the registry of its presenters by
// presenter id, the object the window currently shows, and the rules by which
// that object and every options change reach the presenters. The registry is
// used on the main thread; setting the current object and the options' change
// event may come from any thread and hand their updates to the main thread.
//
// Presenters hold the manager and the manager holds them: Dispose (run at the
// latest before destruction) disposes the presenters and empties the registry,
// which ends that cycle. The view is not owned; it must outlive the manager or
// its Dispose.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Interfaces.h"
#include "core/MainThreadQueue.h"
#include "core/xml/Guid.h"
#include "model/DragManager.h"
#include "model/PresenterIDs.h"
#include "model/PresenterInterfaces.h"
#include "model/ResultObjects.h"
#include "options/global/GlobalOptions.h"

namespace qel {

template <class T>
class TPresenterManager : public TDisposableObject, public virtual IPresenterManager<T>, public virtual IPresenterView {
 public:
  using typename IPresenterManager<T>::TPresenterPtr;

  // pView may be null (then no presenter counts as displayed). Subscribes to
  // the options object's change event when one exists.
  explicit TPresenterManager(IPresenterView* pView);
  TPresenterManager(const TPresenterManager&) = delete;
  TPresenterManager& operator=(const TPresenterManager&) = delete;

  [[nodiscard]] std::shared_ptr<T> GetCurrentHierarchicalObject() const override;
  void SetCurrentHierarchicalObject(std::shared_ptr<T> pObject) override;
  void UpdatePresenter(const TPresenterID& pPresenterID, const std::shared_ptr<T>& pObject,
                       TUpdateLevel pUpdateLevel) override;
  void UpdatePresenters(const std::shared_ptr<T>& pObject, TUpdateLevel pUpdateLevel) override;
  void RefreshCurrent(TUpdateLevel pUpdateLevel) override;
  void RegisterPresenter(const TPresenterID& pPresenterID, TPresenterPtr pPresenter, bool pAutoRefresh) override;
  void UnregisterPresenter(const TPresenterID& pPresenterID) override;
  [[nodiscard]] std::vector<TPresenterPtr> GetPresentersSupporting(const TPresenterInterfaceTests<T>& pInterfaces,
                                                                   bool pOnlyVisible,
                                                                   const TPresenterIDs& pPresenterIDs) const override;
  bool TryGetPresenter(const TPresenterID& pPresenterID, TPresenterPtr& pPresenter) const override;
  [[nodiscard]] TPresenterIDs GetPresenterIDs() const override;
  [[nodiscard]] std::vector<TPresenterPtr> GetPresenters(const TPresenterIDs& pPresenterIDs) const override;
  [[nodiscard]] TPresenterPtr GetPresenter(const TPresenterID& pPresenterID) const override;
  void SetPresenter(const TPresenterID& pPresenterID, TPresenterPtr pPresenter) override;

  // The view's answer; false without a view.
  [[nodiscard]] bool IsPresenterVisible(const TPresenterID& pPresenterID) const override;

  // Forgets the current object, leaves the options' change event, disposes
  // every registered presenter, empties the registry and lets go of the view.
  // Idempotent.
  void Dispose() override;

 private:
  using TEntry = std::pair<TPresenterID, TPresenterPtr>;

  // Runs the call on the main thread: at once when called there, else queued;
  // a queued call is dropped when pAlive (the manager) expired meanwhile.
  static void RunOnMainThread(const std::weak_ptr<int>& pAlive, std::function<void()> pCall);
  [[nodiscard]] const TPresenterPtr* Find(const TPresenterID& pPresenterID) const;
  [[nodiscard]] bool IsNoAutoRefresh(const TPresenterID& pPresenterID) const;

  // Alive from construction to Dispose; calls from other threads test it
  // through fAlive, which never changes and so is safe to read anywhere.
  std::shared_ptr<int> fAliveToken = std::make_shared<int>(0);
  const std::weak_ptr<int> fAlive = fAliveToken;
  TQelGlobalOptions* fSubscribedOptions = nullptr;
  std::size_t fOptionsHandlerId = 0;
  // Set from any thread, so guarded.
  mutable std::mutex fCurrentLock;
  std::shared_ptr<T> fCurrentHierarchicalObject;
  IPresenterView* fView;
  // In the order of registration.
  std::vector<TEntry> fDictionary;
  TPresenterIDs fNoAutoRefresh;
};

// The presenter manager of the main window: adds the drag manager of result
// items, which refreshes the current object after a drop.
template <class T>
class TBaseDSMPresenterManager : public TPresenterManager<T>, public virtual IDragManager {
 public:
  // pPermissions as for TDragManager (empty: drag and drop allowed).
  explicit TBaseDSMPresenterManager(IPresenterView* pView, TDragDropPermissionsQuery pPermissions = {});

  bool DragOver(const std::shared_ptr<IDataObject>& pDataObject, const std::shared_ptr<IDropTargetProvider>& pSource,
                const std::shared_ptr<IInterface>& pTargetItem, std::uint32_t pKeyState, TPoint& pPoint,
                std::uint32_t& pEffect) override {
    return fDragmanager->DragOver(pDataObject, pSource, pTargetItem, pKeyState, pPoint, pEffect);
  }
  std::uint32_t PerformDragDrop(const std::shared_ptr<IDataObject>& pDataObject,
                                const std::shared_ptr<IDropTargetProvider>& pSource, TPoint& pPoint,
                                std::uint32_t pKeyState) override {
    return fDragmanager->PerformDragDrop(pDataObject, pSource, pPoint, pKeyState);
  }
  void SetDraggedItems(std::vector<std::shared_ptr<IInterface>> pItems) override {
    fDragmanager->SetDraggedItems(std::move(pItems));
  }
  void DragLeave() override { fDragmanager->DragLeave(); }

 private:
  std::shared_ptr<IDragManager> fDragmanager;
};

// --- TPresenterManager ---

template <class T>
TPresenterManager<T>::TPresenterManager(IPresenterView* pView) : fView(pView) {
  fSubscribedOptions = TQelGlobalOptions::Instance();
  if (fSubscribedOptions == nullptr) return;
  // The event may fire on any thread, and (having copied its handlers) even
  // after Dispose removed this one: the handler tests the token it holds
  // before it touches the manager.
  fOptionsHandlerId = fSubscribedOptions->OnChange().Add(
      [this, alive = fAlive](TObject* /*sender*/, TUpdateLevel pUpdateLevel) {
        if (alive.expired()) return;
        RunOnMainThread(alive, [this, pUpdateLevel] { RefreshCurrent(pUpdateLevel); });
      });
}

template <class T>
void TPresenterManager<T>::RunOnMainThread(const std::weak_ptr<int>& pAlive, std::function<void()> pCall) {
  if (IsMainThread()) {
    pCall();
    return;
  }
  QueueToMainThread([alive = pAlive, call = std::move(pCall)] {
    if (alive.lock()) call();
  });
}

template <class T>
std::shared_ptr<T> TPresenterManager<T>::GetCurrentHierarchicalObject() const {
  const std::lock_guard lock(fCurrentLock);
  return fCurrentHierarchicalObject;
}

template <class T>
void TPresenterManager<T>::SetCurrentHierarchicalObject(std::shared_ptr<T> pObject) {
  {
    const std::lock_guard lock(fCurrentLock);
    if (fCurrentHierarchicalObject == pObject) return;
    fCurrentHierarchicalObject = std::move(pObject);
  }
  // A queued update shows the object current when it runs, not the one of
  // this call: several quick changes end with the last one shown.
  RunOnMainThread(fAlive, [this] { UpdatePresenters(GetCurrentHierarchicalObject(), TUpdateLevel::ualFull); });
}

template <class T>
const typename TPresenterManager<T>::TPresenterPtr* TPresenterManager<T>::Find(const TPresenterID& pPresenterID) const {
  const auto it =
      std::find_if(fDictionary.begin(), fDictionary.end(), [&](const TEntry& e) { return e.first == pPresenterID; });
  return it == fDictionary.end() ? nullptr : &it->second;
}

template <class T>
bool TPresenterManager<T>::IsNoAutoRefresh(const TPresenterID& pPresenterID) const {
  return ContainsPresenterID(fNoAutoRefresh, pPresenterID);
}

template <class T>
void TPresenterManager<T>::UpdatePresenter(const TPresenterID& pPresenterID, const std::shared_ptr<T>& pObject,
                                           TUpdateLevel pUpdateLevel) {
  TPresenterPtr presenter;
  if (!TryGetPresenter(pPresenterID, presenter))
    throw EInvalidArgumentValue("pPresenterID", GUIDToString(pPresenterID),
                                "There is no presenter registered for this ID");
  presenter->Update(pObject, pUpdateLevel);
}

template <class T>
void TPresenterManager<T>::UpdatePresenters(const std::shared_ptr<T>& pObject, TUpdateLevel pUpdateLevel) {
  // A presenter's update may register or unregister presenters: walk a copy
  // of the ids and skip those gone meanwhile.
  for (const auto& id : GetPresenterIDs()) {
    if (Find(id) == nullptr) continue;
    if (!IsPresenterVisible(id)) {
      // Hidden presenters drop what they show.
      UpdatePresenter(id, nullptr, pUpdateLevel);
    } else if (!IsNoAutoRefresh(id)) {
      UpdatePresenter(id, pObject, pUpdateLevel);
    }
  }
}

template <class T>
void TPresenterManager<T>::RefreshCurrent(TUpdateLevel pUpdateLevel) {
  UpdatePresenters(GetCurrentHierarchicalObject(), pUpdateLevel);
}

template <class T>
void TPresenterManager<T>::RegisterPresenter(const TPresenterID& pPresenterID, TPresenterPtr pPresenter,
                                             bool pAutoRefresh) {
  if (Find(pPresenterID) != nullptr) throw EArgumentException("Duplicates not allowed");
  fDictionary.emplace_back(pPresenterID, std::move(pPresenter));
  if (!pAutoRefresh) AddPresenterID(fNoAutoRefresh, pPresenterID);
}

template <class T>
void TPresenterManager<T>::UnregisterPresenter(const TPresenterID& pPresenterID) {
  std::erase_if(fDictionary, [&](const TEntry& e) { return e.first == pPresenterID; });
  std::erase(fNoAutoRefresh, pPresenterID);
}

template <class T>
std::vector<typename TPresenterManager<T>::TPresenterPtr> TPresenterManager<T>::GetPresentersSupporting(
    const TPresenterInterfaceTests<T>& pInterfaces, bool pOnlyVisible, const TPresenterIDs& pPresenterIDs) const {
  std::vector<TPresenterPtr> result;
  const TPresenterIDs ids = pPresenterIDs.empty() ? GetPresenterIDs() : pPresenterIDs;
  for (const auto& id : ids) {
    const auto* presenter = Find(id);
    if (presenter == nullptr) continue;
    if (pOnlyVisible && !IsPresenterVisible(id)) continue;
    const bool supportsAll = std::all_of(pInterfaces.begin(), pInterfaces.end(),
                                         [&](const TPresenterInterfaceTest<T>& test) { return test(*presenter); });
    if (supportsAll) result.push_back(*presenter);
  }
  return result;
}

template <class T>
bool TPresenterManager<T>::TryGetPresenter(const TPresenterID& pPresenterID, TPresenterPtr& pPresenter) const {
  const auto* found = Find(pPresenterID);
  pPresenter = found != nullptr ? *found : nullptr;
  return found != nullptr;
}

template <class T>
TPresenterIDs TPresenterManager<T>::GetPresenterIDs() const {
  TPresenterIDs ids;
  ids.reserve(fDictionary.size());
  for (const auto& entry : fDictionary) ids.push_back(entry.first);
  return ids;
}

template <class T>
std::vector<typename TPresenterManager<T>::TPresenterPtr> TPresenterManager<T>::GetPresenters(
    const TPresenterIDs& pPresenterIDs) const {
  std::vector<TPresenterPtr> result;
  for (const auto& id : pPresenterIDs)
    if (const auto* presenter = Find(id)) result.push_back(*presenter);
  return result;
}

template <class T>
typename TPresenterManager<T>::TPresenterPtr TPresenterManager<T>::GetPresenter(
    const TPresenterID& pPresenterID) const {
  const auto* presenter = Find(pPresenterID);
  if (presenter == nullptr) throw EArgumentException("Item not found");
  return *presenter;
}

template <class T>
void TPresenterManager<T>::SetPresenter(const TPresenterID& pPresenterID, TPresenterPtr pPresenter) {
  const auto it =
      std::find_if(fDictionary.begin(), fDictionary.end(), [&](const TEntry& e) { return e.first == pPresenterID; });
  if (it == fDictionary.end())
    fDictionary.emplace_back(pPresenterID, std::move(pPresenter));
  else
    it->second = std::move(pPresenter);
}

template <class T>
bool TPresenterManager<T>::IsPresenterVisible(const TPresenterID& pPresenterID) const {
  return fView != nullptr && fView->IsPresenterVisible(pPresenterID);
}

template <class T>
void TPresenterManager<T>::Dispose() {
  fAliveToken.reset();
  {
    const std::lock_guard lock(fCurrentLock);
    fCurrentHierarchicalObject.reset();
  }
  // Only leave the event of the options object subscribed to, and only while it exists.
  if (fSubscribedOptions != nullptr && TQelGlobalOptions::Instance() == fSubscribedOptions)
    fSubscribedOptions->OnChange().Remove(fOptionsHandlerId);
  fSubscribedOptions = nullptr;
  // Empty the registry first: a presenter's Dispose may unregister itself.
  std::vector<TEntry> presenters;
  presenters.swap(fDictionary);
  fNoAutoRefresh.clear();
  std::exception_ptr firstError;
  for (const auto& entry : presenters) {
    try {
      if (entry.second) entry.second->Dispose();
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  fView = nullptr;
  if (firstError) std::rethrow_exception(firstError);
}

// --- TBaseDSMPresenterManager ---

template <class T>
TBaseDSMPresenterManager<T>::TBaseDSMPresenterManager(IPresenterView* pView, TDragDropPermissionsQuery pPermissions)
    : TPresenterManager<T>(pView) {
  // After a drop onto no refreshable target, the shown object is refreshed.
  fDragmanager = New<TDragManager>(
      [this]() -> std::shared_ptr<IRefreshable> {
        return Supports<IRefreshable>(this->GetCurrentHierarchicalObject());
      },
      std::move(pPermissions));
  // Network drive letters do not exist here, so there are no mappings to
  // refresh for an elevated process.
}

extern template class TPresenterManager<IHierarchicalObject>;
extern template class TBaseDSMPresenterManager<IHierarchicalObject>;

}  // namespace qel
