#pragma once
// The column values of one result object. Missing values come from the
// object's supplier: cheap ones at once on the asking thread; slow ones,
// asked for on the main thread, on the global worker pool while the view
// shows a provisional value, the arrival being announced through the update
// callback on the worker thread that stored it. Bulk readers (exports)
// bracket their work with BeginNoAsync/EndNoAsync, which makes every cache of
// the process compute synchronously for as long as any such section is open.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/containers/ListInterfaces.h"
#include "core/threading/AtomicInterface.h"
#include "core/threading/ThreadingTypes.h"
#include "model/MetaDataSupplier.h"
#include "model/MetaDataValueStore.h"
#include "model/Variant.h"

namespace qel {

// Receives the column whose value arrived or changed.
using TMetaDataUpdated = std::function<void(const TShellColumnId& column)>;

// How long a value that its supplier marked provisional lives before it is
// asked for again (milliseconds).
inline constexpr std::int64_t kProvisionalMetaDataLifetime = 5000;

class IMetaDataCache : public virtual IDisposable {
 public:
  // Stores the value and calls the update callback when it differs from the
  // one held. timeToLive in milliseconds; negative: for ever; 0: the cache's
  // default, which is for ever.
  virtual void StoreValue(const TShellColumnId& column, TVariant value, std::int64_t timeToLive) = 0;
  // Drops every value; the next access starts with an empty store.
  virtual void Clear() = 0;
  virtual void Invalidate(const TShellColumnId& column) = 0;
  // The value of the column; a missing one is computed only when compute is set.
  [[nodiscard]] virtual TVariant GetValue(const TShellColumnId& column,
                                          const std::shared_ptr<IMetaDataFormatter>& object, bool compute) = 0;
  virtual void SetOnMetaDataUpdated(TMetaDataUpdated callback) = 0;
};

class TQueryMetaDataWorkItem;

// Disposing the cache cancels its queued queries: it is their cancellation
// indicator and reports cancellation once it has no supplier.
class TMetaDataCache final : public TDisposableObject,
                             public virtual IMetaDataCache,
                             public virtual ICancellationIndicator,
                             public std::enable_shared_from_this<TMetaDataCache> {
 public:
  // tickSource: the clock that lifetimes of values are measured on; the
  // steady clock when empty.
  TMetaDataCache(std::shared_ptr<IMetaDataSupplier> supplier, TMetaDataUpdated onMetaDataUpdated,
                 bool waitForWorkersOnDispose, TMetaDataTickSource tickSource = nullptr);

  [[nodiscard]] static std::shared_ptr<TMetaDataCache> Create(std::shared_ptr<IMetaDataSupplier> supplier,
                                                              TMetaDataUpdated onMetaDataUpdated,
                                                              bool waitForWorkersOnDispose,
                                                              TMetaDataTickSource tickSource = nullptr) {
    return New<TMetaDataCache>(std::move(supplier), std::move(onMetaDataUpdated), waitForWorkersOnDispose,
                               std::move(tickSource));
  }

  // Drops the supplier and the update callback; with waitForWorkersOnDispose
  // returns only when no query of this cache runs on another thread (one that
  // runs on the calling thread, which disposes from inside a supplier call or
  // the update callback, is not waited for).
  void Dispose() override;
  // Does nothing once the cache is disposed.
  void StoreValue(const TShellColumnId& column, TVariant value, std::int64_t timeToLive) override;
  void Clear() override;
  void Invalidate(const TShellColumnId& column) override;
  // Null once the cache is disposed. On the main thread, outside a no-async
  // section, a slow column that is missing gives the intermediate value (or
  // the expired provisional one) at once and one query is queued; a reader
  // elsewhere that meets a query under way waits for its value.
  [[nodiscard]] TVariant GetValue(const TShellColumnId& column, const std::shared_ptr<IMetaDataFormatter>& object,
                                  bool compute) override;
  void SetOnMetaDataUpdated(TMetaDataUpdated callback) override;

  [[nodiscard]] bool IsCancellationRequested() const override { return !fMetaDataSupplier.Load(); }

  // Queries of this cache that exist (queued or running).
  [[nodiscard]] int RunningWorkers() const noexcept { return fRunningWorkers.load(); }

  // Whether a missing value of the column is computed on the worker pool
  // when asked for now on the calling thread.
  [[nodiscard]] static bool IsAsynchronous(const TShellColumnId& column);
  // Whether the column is one of those computed in the background at all,
  // whatever the thread and the no-async sections (slow columns an export
  // may read ahead).
  [[nodiscard]] static bool IsSlowColumn(const TShellColumnId& column);

  // The process-wide no-async level. EndNoAsync below zero raises
  // EArgumentOutOfRangeException and leaves the level negative.
  static void BeginNoAsync() noexcept;
  static void EndNoAsync();
  [[nodiscard]] static bool AsyncAllowed() noexcept;

  // Registers the process-wide supplier of provisional values. A supplier
  // replaces only a TNullSupplier; an empty one or a TNullSupplier changes
  // nothing; a second real one raises EInvalidOperation.
  static void SetIntermediateValueSupplier(const std::shared_ptr<IMetaDataSupplier>& supplier);
  [[nodiscard]] static std::shared_ptr<IMetaDataSupplier> IntermediateValueSupplier();
  // Puts any supplier in place and gives back the one registered: for tests
  // and for the program's end.
  static std::shared_ptr<IMetaDataSupplier> ExchangeIntermediateValueSupplier(
      std::shared_ptr<IMetaDataSupplier> supplier);

 private:
  friend class TQueryMetaDataWorkItem;

  // Enters the calling thread in the list of threads inside a supplier call
  // or the update callback for the scope's lifetime.
  class TUserCallbackScope {
   public:
    explicit TUserCallbackScope(const TMetaDataCache& cache);
    ~TUserCallbackScope();
    TUserCallbackScope(const TUserCallbackScope&) = delete;
    TUserCallbackScope& operator=(const TUserCallbackScope&) = delete;

   private:
    const TMetaDataCache& fCache;
    const std::uint32_t fThreadId;
  };

  // The value store, made on first use.
  [[nodiscard]] std::shared_ptr<TMetaDataValueStore> ThreadSafeCache();
  [[nodiscard]] static TVariant IntermediateValue(const std::shared_ptr<IMetaDataFormatter>& object,
                                                  const TShellColumnId& column);
  TVariant AwaitPendingValue(const TShellColumnId& column, const std::shared_ptr<IMetaDataFormatter>& object,
                             bool compute);
  TVariant ComputeNow(IMetaDataSupplier& supplier, const TShellColumnId& column,
                      const std::shared_ptr<IMetaDataFormatter>& object);
  TVariant StartQuery(const std::shared_ptr<IMetaDataSupplier>& supplier, const TShellColumnId& column,
                      const std::shared_ptr<IMetaDataFormatter>& object, const TMetaDataCacheEntry& expired);
  // A query that ended without storing a value (its supplier raised, or it
  // was cancelled or dropped): the column's entry, when it is still that
  // query's, goes, so that nobody waits for it and the next request asks again.
  void QueryAbandoned(const TShellColumnId& column, std::uint64_t query) noexcept;
  [[nodiscard]] bool IsInUserCallback() const;

  TAtomicInterface<TMetaDataValueStore> fThreadSafeCache;
  TAtomicInterface<IMetaDataSupplier> fMetaDataSupplier;
  TAtomicInterface<const TMetaDataUpdated> fOnMetaDataUpdated;
  const bool fWaitForWorkersOnDispose;
  std::atomic<int> fRunningWorkers{0};
  const std::shared_ptr<IConcurrentList<std::uint32_t>> fWorkersInUserCallBack;
  const TMetaDataTickSource fTickSource;
  std::atomic<std::uint64_t> fLastQuery{0};
};

// BeginNoAsync for the lifetime of the object. An unbalanced EndNoAsync
// elsewhere that makes the closing one fail goes to the handler of unhandled errors.
class TMetaDataNoAsyncSection {
 public:
  TMetaDataNoAsyncSection() noexcept { TMetaDataCache::BeginNoAsync(); }
  ~TMetaDataNoAsyncSection();
  TMetaDataNoAsyncSection(const TMetaDataNoAsyncSection&) = delete;
  TMetaDataNoAsyncSection& operator=(const TMetaDataNoAsyncSection&) = delete;
};

}  // namespace qel
