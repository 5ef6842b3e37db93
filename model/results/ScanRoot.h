#pragma once
// The base of every scan root: one place that was scanned or indexed (a
// mount point, a folder, a share, a URL-addressed target) with its root
// element, its state flags, its title and the services that belong to it. It
// answers the root item's own columns, resolves paths below the root to
// result objects, makes the enumerators of its items through the enumerator
// factory, and hands a cancellation indicator and a dispose token to the work
// that runs on its behalf. Subclasses supply the root element and the scan.
//
// Paths compare as Linux paths: exactly, one trailing "/" ignored.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/containers/ObserverInterfaces.h"
#include "core/dates/FileTime.h"
#include "core/text/StringComparers.h"
#include "core/threading/AtomicInterface.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/ThreadSafeString.h"
#include "core/threading/ThreadingTypes.h"
#include "model/MetaDataCache.h"
#include "model/MetaDataSupplier.h"
#include "model/RemoteStorageService.h"
#include "model/ResultObjects.h"
#include "model/RootOperations.h"
#include "model/ScanRoots.h"
#include "model/results/DisposeToken.h"

namespace qel {

class TBaseRoot : public TDisposableObject,
                  public virtual IHierarchicalRoot,
                  public virtual IRemoteStorageServiceProvider,
                  public virtual IHasTitle,
                  public virtual IObservable<std::shared_ptr<IHierarchicalObject>>,
                  public virtual ITerminatable,
                  public virtual ICancellationIndicator,
                  public std::enable_shared_from_this<TBaseRoot> {
 public:
  // Holds rsScanPending and rsAccessible; nothing is scanned.
  explicit TBaseRoot(std::string pPath);

  // Disposes the token, marks the root rsDisposed without
  // rsAutomaticUpdates, drops the observers and terminates the root's work.
  void Dispose() override;
  // Cancels the root's work and marks it rsTerminated.
  void Terminate() override;

  // The object at a path below the root or below pStart; see the walk in the
  // source. Empty for a path above the root, a URL of another scheme or
  // host, a name below a file, or a result of none of the types.
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> GetObjectForPath(
      const std::string& pPath, bool pCreate, THierarchicalObjectTypes pTypes,
      const std::shared_ptr<IHierarchicalElement>& pStart) override;
  // Every path comparison of the root: exact, one trailing "/" ignored.
  [[nodiscard]] virtual std::shared_ptr<IStringEqualityComparer> GetStringComparer() const;
  [[nodiscard]] std::string GetPath() const override { return fPath; }
  // The root element's cache; empty when it keeps none.
  [[nodiscard]] virtual std::shared_ptr<IMetaDataCache> GetMetaDataCache() const;
  [[nodiscard]] virtual std::shared_ptr<IMetaDataSupplier> GetMetaDataSupplier() const;
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pColumn) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& pColumn) const override;
  // Through the installed enumerator factory with the options' enumerator
  // flags and pFlags; empty for an item without path, a link below a folder
  // that is none while links are not followed, or an unsupported path.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetItemEnumerator(
      THierarchicalEnumeratorFlags pFlags, const std::shared_ptr<IHierarchicalBase>& pObject) override;
  [[nodiscard]] TRootStates GetState() const override { return fState.load(); }
  // A plain store; subclasses override it to react to changes.
  void SetState(TRootStates pState) override { fState.store(pState); }
  // Computed once (GetDefaultTitle) and kept.
  [[nodiscard]] std::string GetTitle() const override;
  // The supplier's title of the root element while the root lives; else the
  // path, a URL without its credentials and with its path not encoded.
  [[nodiscard]] virtual std::string GetDefaultTitle() const;
  [[nodiscard]] std::string GetTypeName() const override;
  [[nodiscard]] std::string ToString() const { return fPath; }

  // IObservable of the root's result objects; Notify forwards to the observers.
  void Subscribe(std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalObject>>> pObserver) override;
  void Unsubscribe(const std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalObject>>>& pObserver) override;
  void Notify(const std::shared_ptr<IHierarchicalObject>& pObject, TElementOperation pOperation) override;

  // Resolved anew on every call as "IRootOperations" + the root's protocol
  // prefix, with the root as argument; empty once disposed, without prefix
  // or without registration.
  [[nodiscard]] virtual std::shared_ptr<IRootOperations> GetRootOperations();
  // The service of the root's own enumerator, fetched once; the first
  // service stored wins a race.
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override;
  // True once the root is disposed or its work was cancelled.
  [[nodiscard]] bool IsCancellationRequested() const override;

  // What workers hold instead of the root.
  [[nodiscard]] std::shared_ptr<IDisposeToken> GetDisposeToken() const { return fDisposeToken; }
  [[nodiscard]] TQelFileTime GetScanTimeStamp() const { return TQelFileTime(fScanTimeStamp.load()); }
  void SetScanTimeStamp(TQelFileTime pTime) { fScanTimeStamp.store(pTime.Date()); }
  // The collection that holds the root, held weakly; empty for a free root.
  [[nodiscard]] std::shared_ptr<IScanRoots> GetOwner() const { return fOwner.lock(); }

 protected:
  void SetOwner(const std::shared_ptr<IScanRoots>& pOwner) { fOwner = pOwner; }
  void SetMetaDataSupplier(std::shared_ptr<IMetaDataSupplier> pSupplier) { fMetaDataSupplier.Store(std::move(pSupplier)); }
  void SetRootEnumerator(std::shared_ptr<IHierarchicalEnumerator> pEnumerator) {
    fRootEnumerator.Store(std::move(pEnumerator));
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetRootEnumerator() const { return fRootEnumerator.Load(); }
  [[nodiscard]] bool HasRootState(TRootState pState) const { return HasState(fState.load(), pState); }
  // The root's state set for interlocked changes.
  [[nodiscard]] std::atomic<TRootStates>& StateField() noexcept { return fState; }
  // A root that moves (a renamed folder) takes its new path.
  void SetPath(std::string pPath) { fPath.Assign(std::move(pPath)); }
  // The token that the root's current work holds, made on first use.
  [[nodiscard]] std::shared_ptr<ICancellationToken> CurrentCancellationToken() const { return fCancellationToken.Token(); }
  // Cancels the current token; the next work gets a fresh one.
  void ResetCancellationToken() { fCancellationToken.Reset(); }

 private:
  // The root element's cached value of the column, asking its supplier only
  // when allowed; Empty without cache or element.
  [[nodiscard]] TVariant CachedRootValue(const TShellColumnId& pColumn, bool pMayCompute) const;
  // The "(Scan of ...)" text; empty while the scan is recent or none was made.
  [[nodiscard]] std::string ScanTimeText() const;
  [[nodiscard]] std::string PercentOfCapacityText() const;
  [[nodiscard]] std::string PathDelimiter() const;
  [[nodiscard]] std::string EnumeratorPathOf(const std::shared_ptr<IHierarchicalBase>& pObject,
                                             const std::shared_ptr<IHierarchicalEnumerator>& pRootEnumerator) const;

  mutable CancellationToken fCancellationToken;
  const std::shared_ptr<IDisposeToken> fDisposeToken;
  TThreadSafeString fPath;
  mutable TThreadSafeString fTitle;
  TAtomicInterface<IMetaDataSupplier> fMetaDataSupplier;
  TAtomicInterface<IRemoteStorageService> fRemoteStorageService;
  std::atomic<TRootStates> fState;
  std::atomic<std::uint64_t> fScanTimeStamp{0};
  const std::shared_ptr<IObservable<std::shared_ptr<IHierarchicalObject>>> fObservers;
  std::weak_ptr<IScanRoots> fOwner;
  TAtomicInterface<IHierarchicalEnumerator> fRootEnumerator;
};

}  // namespace qel
