/*
 * Tracks one shown object and turns the change notifications about it into delayed status updates.
 * A notification enters through Update, is filtered by ShouldUpdate, and DoUpdateElement either
 * drops the shown object or leaves an operation in the atomic fLastOperation;
 * ApplyPendingOperation later empties that slot and calls UpdateStatus. The shown object changes
 * through the virtual SetCurrentHierarchicalObject, so the derived presenter can move its root
 * subscription along, and Dispose takes the same path with null. Scheduled work and subscriptions
 * reach the presenter through weak_from_this, so it has to be owned by a shared_ptr.
 */
#include "ui/views/Presenter.h"

#include <limits>
#include <utility>

#include "core/MainThreadQueue.h"
#include "core/logging/Debug.h"
#include "core/threading/DelayedProcedure.h"
#include "core/xml/GenericsHelpers.h"
#include "model/MetaDataCache.h"
#include "model/ResultObjectArrays.h"
#include "model/results/HierarchicalComparer.h"
#include "model/results/ItemCellText.h"

namespace qel {

// Answers for the presenter without keeping it alive.
template <class T>
class TPresenter<T>::TToken final : public TInterfacedObject, public virtual ICancellationIndicator {
 public:
  explicit TToken(std::weak_ptr<const TPresenter<T>> pPresenter) : fPresenter(std::move(pPresenter)) {}
  [[nodiscard]] bool IsCancellationRequested() const override {
    const auto presenter = fPresenter.lock();
    // The lock holds the presenter for the length of this one query; testing the pointer first
    // keeps the call off a presenter that is gone.
    return !presenter || presenter->IsCancellationRequested();
  }

 private:
  const std::weak_ptr<const TPresenter<T>> fPresenter;
};

template <class T>
TPresenter<T>::TPresenter(std::shared_ptr<IPresenterManager<T>> pPresenterManager, const TGUID& pPresenterID)
    : fPresenterManager(std::move(pPresenterManager)), fPresenterID(pPresenterID) {}

template <class T>
void TPresenter<T>::Dispose() {
  // The exchange lets just the first caller through, even when two threads dispose at once. The
  // flag is up before the object is dropped, so a delayed run that starts in between returns
  // without a status update.
  if (fIsCancellationRequested.exchange(true)) return;
  if (GetCurrentHierarchicalObject()) Update(nullptr, TUpdateLevel::ualFull);
}

template <class T>
void TPresenter<T>::Update(const std::shared_ptr<T>& pToDisplay, TUpdateLevel /*pUpdateLevel*/) {
  if (!TGenerics::IsSameObject(pToDisplay, GetCurrentHierarchicalObject())) SetCurrentHierarchicalObject(pToDisplay);
}

template <class T>
std::shared_ptr<IPresenterManager<T>> TPresenter<T>::GetPresenterManager() const {
  return fPresenterManager.Load();
}

template <class T>
bool TPresenter<T>::IsCancellationRequested() const {
  return fIsCancellationRequested.load();
}

template <class T>
void TPresenter<T>::Update(const std::shared_ptr<T>& pObject, TElementOperation pOperation) {
  if (ShouldUpdate(pObject, pOperation)) DoUpdateElement(pObject, pOperation);
}

template <class T>
void TPresenter<T>::SetCurrentHierarchicalObject(const std::shared_ptr<T>& pObject) {
  // An object whose destruction has begun must not be shown (nor kept).
  std::shared_ptr<T> accepted = pObject && !IsInterfaceDestroying(pObject.get()) ? pObject : nullptr;
  // The previous object stays in a local, so if this was its last reference it is destroyed when
  // the function ends, after the slot already holds the new value.
  const auto previous = ExchangeCurrentHierarchicalObject(std::move(accepted));
}

template <class T>
int TPresenter<T>::GetUpdateInterval(TElementOperation /*pOperation*/) const {
  return kPresenterUpdateInterval;
}

template <class T>
TUpdateLevel TPresenter<T>::GetUpdateLevel(TElementOperation pOperation) const {
  return pOperation == TElementOperation::tvoInvalid ? TUpdateLevel::ualRepaint : TUpdateLevel::ualFull;
}

template <class T>
void TPresenter<T>::UpdateStatus(TUpdateLevel /*pUpdateLevel*/) {}

template <class T>
void TPresenter<T>::ExecuteInMainThread(TProcedure pProc) {
  // A queued procedure may run after this call has returned, so whatever it captures must outlive
  // the call.
  if (TMetaDataCache::AsyncAllowed())
    QueueToMainThread(std::move(pProc));
  else
    SynchronizeWithMainThread(std::move(pProc));
}

template <class T>
bool TPresenter<T>::ShouldUpdate(const std::shared_ptr<T>& pObject, TElementOperation /*pOperation*/) const {
  switch (GetUpdateOnElements()) {
    case TReactOnElementsConfiguration::None:
      return false;
    case TReactOnElementsConfiguration::All:
      return true;
    case TReactOnElementsConfiguration::CurrentElementOnly:
      return TGenerics::IsSameObject(pObject, GetCurrentHierarchicalObject());
    case TReactOnElementsConfiguration::CurrentBranchOnly: {
      const auto current = Supports<IHierarchicalObject>(GetCurrentHierarchicalObject());
      const auto object = Supports<IHierarchicalObject>(pObject);
      // If either side is missing or not hierarchical, the branch cannot be worked out, and the
      // notification is let through rather than dropped.
      if (!current || !object) return true;
      return IsAncestorOf(current, object, std::numeric_limits<int>::max());
    }
  }
  return false;
}

template <class T>
void TPresenter<T>::DoUpdateElement(const std::shared_ptr<T>& pObject, TElementOperation pOperation) {
  // Removal of the shown object is handled at once on the notifying thread and does not touch the
  // pending slot; the removal of some other object is folded in below like the remaining
  // operations.
  if (pOperation == TElementOperation::tvoRemove && pObject &&
      TGenerics::IsSameObject(pObject, GetCurrentHierarchicalObject())) {
    Update(nullptr, TUpdateLevel::ualFull);
    return;
  }
  // The exchange succeeds only on an empty slot (tvoInvalid); otherwise it writes the pending
  // operation into expected. The delay counts from the notification that filled the slot, and
  // later ones do not extend it: with 500 ms, notifications at 0, 100 and 400 ms lead to one run
  // at about 500 ms.
  auto expected = TElementOperation::tvoInvalid;
  if (fLastOperation.compare_exchange_strong(expected, pOperation)) {
    // Nothing was pending: this notification opens the burst. The run holds
    // the presenter weakly; disposing it cancels the run.
    TDelayedProcedure::CreateAndQueue(
        [weak = this->weak_from_this()] {
          if (const auto self = weak.lock()) self->ApplyPendingOperation();
        },
        GetUpdateInterval(pOperation), true, CancellationToken());
    return;
  }
  // A run is scheduled already: only raise what it will apply.
  while (pOperation > expected && !fLastOperation.compare_exchange_weak(expected, pOperation)) {
  }
}

template <class T>
void TPresenter<T>::ApplyPendingOperation() {
  // The slot is emptied before the status update, so a notification that arrives while
  // UpdateStatus works finds it empty and schedules a run of its own.
  const auto taken = fLastOperation.exchange(TElementOperation::tvoInvalid);
  if (IsCancellationRequested()) return;
  if (GetCurrentHierarchicalObject() && taken != TElementOperation::tvoInvalid) UpdateStatus(GetUpdateLevel(taken));
}

template <class T>
std::shared_ptr<ICancellationIndicator> TPresenter<T>::CancellationToken() const {
  // In a constructor weak_from_this is still empty, and a token made there would read as cancelled
  // from the start.
  return New<TToken>(this->weak_from_this());
}

template <class T>
std::shared_ptr<IObserver<std::shared_ptr<T>>> TPresenter<T>::AsObserver() {
  // The result shares ownership with the presenter although it points at the IObserver base, so
  // whoever stores it keeps the presenter alive.
  if (auto self = this->weak_from_this().lock())
    return std::shared_ptr<IObserver<std::shared_ptr<T>>>(self, static_cast<IObserver<std::shared_ptr<T>>*>(this));
  return nullptr;
}

// Equality of shared_ptr compares the stored pointers and not the owners, which is why this key
// equals an AsObserver() result. With no owner behind it, the key must not be used beyond the
// presenter's life.
template <class T>
std::shared_ptr<IObserver<std::shared_ptr<T>>> TPresenter<T>::ObserverKey() {
  // Aliasing an empty owner: the same pointer as AsObserver, owning nothing.
  return std::shared_ptr<IObserver<std::shared_ptr<T>>>(std::shared_ptr<void>(),
                                                         static_cast<IObserver<std::shared_ptr<T>>*>(this));
}

// --- TDiskSpaceManagementPresenter ---

bool IsObjectOnItsWayOut(const std::shared_ptr<IInterface>& pObject) {
  if (const auto element = Supports<IHierarchicalElement>(pObject))
    if (element->GetFolderState().Contains(TFolderState::fsRemoving)) return true;
  const auto object = Supports<IHierarchicalObject>(pObject);
  if (!object) return false;
  const auto root = object->GetRoot();
  return root && HasState(root->GetState(), rsDisposed);
}

namespace {

using TPresenterRootObservable = IObservable<std::shared_ptr<IHierarchicalObject>>;

std::shared_ptr<IHierarchicalRoot> PresenterRootOf(const std::shared_ptr<IInterface>& pObject) {
  const auto object = Supports<IHierarchicalObject>(pObject);
  return object ? object->GetRoot() : nullptr;
}

}  // namespace

template <class T>
std::string TDiskSpaceManagementPresenter<T>::GetTitle() const {
  return TPresenterIDHelper::GetCaption(this->GetPresenterID());
}

template <class T>
std::string TDiskSpaceManagementPresenter<T>::GetSubTitle() const {
  return {};
}

template <class T>
std::string TDiskSpaceManagementPresenter<T>::GetFilteredFormattedString(
    const std::shared_ptr<IMetaDataFormatter>& pObject, const TShellColumnId& pViewType,
    const TShellColumnId& pFilterViewType) {
  return THierarchicalComparer::GetFilteredFormattedString(pObject, pViewType, pFilterViewType, ItemSizeFormat());
}

// Swaps the object first and moves the subscription afterwards, and only when the root differs:
// going from one folder to another under the same root keeps the existing subscription. A refused
// object counts as null, so the old root is left and no new one is joined.
template <class T>
void TDiskSpaceManagementPresenter<T>::SetCurrentHierarchicalObject(const std::shared_ptr<T>& pObject) {
  std::shared_ptr<T> accepted = pObject;
  if (accepted && (IsInterfaceDestroying(accepted.get()) || IsObjectOnItsWayOut(accepted))) accepted = nullptr;
  // The exchange moves accepted away, so the comparisons below need this copy.
  const std::shared_ptr<T> newValue = accepted;
  const auto oldValue = this->ExchangeCurrentHierarchicalObject(std::move(accepted));
  if (TGenerics::IsSameObject(oldValue, newValue)) return;
  // oldValue still owns the previous object, which is what allows its root to be asked after the
  // swap.
  const auto oldRoot = PresenterRootOf(oldValue);
  const auto newRoot = PresenterRootOf(newValue);
  if (TGenerics::IsSameObject(oldRoot, newRoot)) return;
  if (const auto observable = Supports<TPresenterRootObservable>(oldRoot)) observable->Unsubscribe(this->ObserverKey());
  if (const auto observable = Supports<TPresenterRootObservable>(newRoot)) {
    // While the presenter is being destroyed it subscribes nowhere.
    if (const auto observer = this->AsObserver()) {
      observable->Subscribe(observer);
      TDebug::DebugLog(this->ClassName() + " registered as observer for: " + newRoot->GetPath());
    }
  }
}

template <class T>
void TDiskSpaceManagementPresenter<T>::DoUpdateElement(const std::shared_ptr<T>& pObject,
                                                       TElementOperation pOperation) {
  if (pOperation > TElementOperation::tvoChanged) {
    TPresenter<T>::DoUpdateElement(pObject, pOperation);
    return;
  }
  const auto current = this->GetCurrentHierarchicalObject();
  if (!current) return;
  const auto object = Supports<IHierarchicalObject>(current);
  // Without the hierarchical interface there is no root whose scan could be tested, so the
  // notification passes; a hierarchical object whose root is null is instead ignored by the last
  // test.
  if (!object) {
    TPresenter<T>::DoUpdateElement(pObject, pOperation);
    return;
  }
  const auto root = object->GetRoot();
  if (root && !HasState(root->GetState(), rsScanning)) TPresenter<T>::DoUpdateElement(pObject, pOperation);
}

// The member templates are defined in this file and the header declares these instantiations
// extern, so a presenter for another T needs its own line here to link.
template class TPresenter<IHierarchicalObject>;
template class TDiskSpaceManagementPresenter<IHierarchicalObject>;

}  // namespace qel
