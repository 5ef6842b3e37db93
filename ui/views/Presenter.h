#pragma once
// The base of every presenter of result objects: it keeps the manager that
// made it, its presenter id and the object it shows, and folds the change
// notifications it hears into one delayed status update.
//
// Notifications arrive on any thread (roots report from their scan threads).
// A burst of them collapses in a one-slot pending operation: the first one
// schedules a delayed run on the worker pool, later ones only raise the
// pending operation (a later TElementOperation outranks an earlier one), and
// the run takes it out and calls UpdateStatus once. The slot is changed with
// compare-and-swap only, so notifying threads never wait on a lock.
//
// TDiskSpaceManagementPresenter adds what presenters of scanned data need: it
// follows the root of the shown object (subscribing to its notifications),
// refuses objects on their way out, ignores changes while the root scans and
// answers a title.
//
// Presenters are made with qel::New (they hand weak references to themselves
// to the work they schedule).

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/Interfaces.h"
#include "core/containers/ObserverInterfaces.h"
#include "core/threading/AtomicInterface.h"
#include "core/threading/AsyncProcedure.h"
#include "core/threading/ThreadingTypes.h"
#include "core/xml/Guid.h"
#include "model/PresenterIDs.h"
#include "model/PresenterInterfaces.h"
#include "model/ResultObjects.h"
#include "options/global/GlobalOptionsConfig.h"

namespace qel {

// Which notifications concern a presenter.
QEL_ENUM(TReactOnElementsConfiguration, None, All, CurrentElementOnly, CurrentBranchOnly);

// The delay of the status update after the first notification of a burst.
inline constexpr int kPresenterUpdateInterval = 500;

template <class T>
class TPresenter : public TDisposableObject,
                   public virtual IPresenter<T>,
                   public virtual ICancellationIndicator,
                   public virtual IObserver<std::shared_ptr<T>>,
                   public std::enable_shared_from_this<TPresenter<T>> {
 public:
  TPresenter(std::shared_ptr<IPresenterManager<T>> pPresenterManager, const TGUID& pPresenterID);
  TPresenter(const TPresenter&) = delete;
  TPresenter& operator=(const TPresenter&) = delete;

  // Sets the cancellation flag (delayed runs not started yet do nothing) and
  // drops the shown object through Update(nullptr, ualFull). Idempotent.
  void Dispose() override;
  // Shows pToDisplay: when it is another object than the shown one it becomes
  // the shown one; nothing else here.
  void Update(const std::shared_ptr<T>& pToDisplay, TUpdateLevel pUpdateLevel) override;
  [[nodiscard]] std::shared_ptr<IPresenterManager<T>> GetPresenterManager() const override;
  [[nodiscard]] bool IsCancellationRequested() const override;

  // The observer path: ShouldUpdate, then DoUpdateElement. Any thread.
  void Update(const std::shared_ptr<T>& pObject, TElementOperation pOperation) override;

  [[nodiscard]] std::shared_ptr<T> GetCurrentHierarchicalObject() const { return fCurrentHierarchicalObject.Load(); }
  [[nodiscard]] const TGUID& GetPresenterID() const noexcept { return fPresenterID; }
  [[nodiscard]] TReactOnElementsConfiguration GetUpdateOnElements() const noexcept { return fUpdateOnElements.load(); }
  void SetUpdateOnElements(TReactOnElementsConfiguration pValue) noexcept { fUpdateOnElements.store(pValue); }

 protected:
  // Stores the object (an object already being destroyed counts as none).
  virtual void SetCurrentHierarchicalObject(const std::shared_ptr<T>& pObject);
  // The delay of the status update, in ms.
  [[nodiscard]] virtual int GetUpdateInterval(TElementOperation pOperation) const;
  // ualRepaint for tvoInvalid, ualFull for the others.
  [[nodiscard]] virtual TUpdateLevel GetUpdateLevel(TElementOperation pOperation) const;
  // The delayed status update; on a worker thread. Empty here.
  virtual void UpdateStatus(TUpdateLevel pUpdateLevel);
  // Queued to the main thread while asynchronous work is allowed, else run
  // there and waited for.
  virtual void ExecuteInMainThread(TProcedure pProc);
  [[nodiscard]] virtual bool ShouldUpdate(const std::shared_ptr<T>& pObject, TElementOperation pOperation) const;
  // Drops the shown object when it is removed; folds everything else into
  // the pending operation and schedules one delayed UpdateStatus.
  virtual void DoUpdateElement(const std::shared_ptr<T>& pObject, TElementOperation pOperation);

  // Replaces the shown object atomically; the old one is returned, released
  // by the caller after the exchange.
  std::shared_ptr<T> ExchangeCurrentHierarchicalObject(std::shared_ptr<T> pObject) {
    return fCurrentHierarchicalObject.Exchange(std::move(pObject));
  }
  // The presenter as an indicator that work may hold without keeping it alive:
  // cancelled once the presenter is disposed or gone.
  [[nodiscard]] std::shared_ptr<ICancellationIndicator> CancellationToken() const;
  // The presenter as observer; empty while it is being destroyed.
  [[nodiscard]] std::shared_ptr<IObserver<std::shared_ptr<T>>> AsObserver();
  // A reference that only compares equal to AsObserver(): for unsubscribing,
  // also while the presenter is being destroyed.
  [[nodiscard]] std::shared_ptr<IObserver<std::shared_ptr<T>>> ObserverKey();

 private:
  class TToken;
  // The delayed run: takes the pending operation and updates the status once.
  void ApplyPendingOperation();

  std::atomic<TElementOperation> fLastOperation{TElementOperation::tvoInvalid};
  TAtomicInterface<IPresenterManager<T>> fPresenterManager;
  std::atomic<bool> fIsCancellationRequested{false};
  TAtomicInterface<T> fCurrentHierarchicalObject;
  const TGUID fPresenterID;
  std::atomic<TReactOnElementsConfiguration> fUpdateOnElements{TReactOnElementsConfiguration::All};
};

template <class T>
class TDiskSpaceManagementPresenter : public TPresenter<T>, public virtual IHasTitle {
 public:
  using TPresenter<T>::TPresenter;
  using TPresenter<T>::Update;

  // The presenter id's caption ("Results").
  [[nodiscard]] std::string GetTitle() const override;
  [[nodiscard]] virtual std::string GetSubTitle() const;

  // The item's text for the column, restricted to the filter column, in the
  // size format of the options.
  [[nodiscard]] static std::string GetFilteredFormattedString(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                              const TShellColumnId& pViewType,
                                                              const TShellColumnId& pFilterViewType);

 protected:
  // Refuses an element on its way out (fsRemoving) and an object of a
  // disposed root; follows the shown object's root: leaves the old root's
  // notifications and subscribes to the new one's (one debug-log line).
  void SetCurrentHierarchicalObject(const std::shared_ptr<T>& pObject) override;
  // While the shown object's root scans, add, remove and change
  // notifications are ignored; tvoFinished always passes.
  void DoUpdateElement(const std::shared_ptr<T>& pObject, TElementOperation pOperation) override;
};

// An object counts as gone when it is an element being removed, or its root
// is disposed. Anything else (no root, not a result object) is kept.
[[nodiscard]] bool IsObjectOnItsWayOut(const std::shared_ptr<IInterface>& pObject);

extern template class TPresenter<IHierarchicalObject>;
extern template class TDiskSpaceManagementPresenter<IHierarchicalObject>;

}  // namespace qel
