/*
 * Serves column values from a store and fills gaps on one of two paths: on the calling thread, or
 * through a work item on the global pool. GetValue picks the path; a pending entry tells later
 * callers that a query is under way, until StoreValue puts a value in its place and calls the
 * update callback. Queries are numbered, so that a failed one removes its own entry and no newer
 * one. Releasing the supplier is what marks a cache as disposed. The no-async level and the
 * supplier of intermediate values are shared by all caches of the process.
 */
#include "model/MetaDataCache.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>

#include "columns/InternalColumns.h"
#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/containers/ConcurrentList.h"
#include "core/threading/WorkerPool.h"
#include "model/MetaDataQuery.h"
#include "platform/Thread.h"

namespace qel {

namespace {

using namespace std::chrono_literals;

// Above zero while sections are open, below zero after an unmatched end; only at exactly zero may
// queries go to the pool.
std::atomic<std::int32_t>& MetaDataNoAsyncLevel() {
  static std::atomic<std::int32_t> level{0};
  return level;
}

// Starts with a TNullSupplier, which SetIntermediateValueSupplier treats as a free place that a
// real supplier may take.
TAtomicInterface<IMetaDataSupplier>& MetaDataIntermediateSupplierSlot() {
  static TAtomicInterface<IMetaDataSupplier> slot(New<TNullSupplier>());
  return slot;
}

// Serialises the test-and-replace of a registration.
std::mutex& MetaDataIntermediateRegistrationLock() {
  static std::mutex lock;
  return lock;
}

// The own columns that are slow to compute.
const TViewTypes& MetaDataAsynchronousViewTypes() {
  using enum TViewType;
  static const TViewTypes viewTypes{
      vt_Owner, vt_Permissions, vt_Version, vt_Hardlinks, vt_ADS, vt_MD5, vt_UserFullName, vt_OfficeAuthor,
      vt_OfficeLastSaveDate, vt_SHA256, vt_InheritPermissions, vt_OwnPermissions, vt_LinkTarget, vt_Description,
      vt_VersionCount, vt_ImageIndex};
  return viewTypes;
}

// Asynchronous columns that a reader waits a moment for, so that the volume
// list does not flicker: capacity and free space.
const TMetaDataArray& MetaDataWaitedForColumns() {
  static const TMetaDataArray columns{TShellColumns::Volume_TotalSpace(), TShellColumns::Volume_FreeSpace()};
  return columns;
}

// Columns of other property sets that are always computed at once: the
// item's shell item.
const TMetaDataArray& MetaDataNeverAsynchronousColumns() {
  static const TMetaDataArray columns{ItemIdListColumn};
  return columns;
}

// An empty pointer gives false here, so callers test for it separately.
bool IsMetaDataNullSupplier(const std::shared_ptr<IMetaDataSupplier>& supplier) {
  return dynamic_cast<const TNullSupplier*>(supplier.get()) != nullptr;
}

std::uint32_t MetaDataCallingThreadId() noexcept {
  return static_cast<std::uint32_t>(platform::CurrentOsThreadId());
}

}  // namespace

TMetaDataCache::TUserCallbackScope::TUserCallbackScope(const TMetaDataCache& cache)
    : fCache(cache), fThreadId(MetaDataCallingThreadId()) {
  fCache.fWorkersInUserCallBack->Add(fThreadId);
}

TMetaDataCache::TUserCallbackScope::~TUserCallbackScope() { fCache.fWorkersInUserCallBack->Remove(fThreadId); }

TMetaDataCache::TMetaDataCache(std::shared_ptr<IMetaDataSupplier> supplier, TMetaDataUpdated onMetaDataUpdated,
                               bool waitForWorkersOnDispose, TMetaDataTickSource tickSource)
    : fMetaDataSupplier(std::move(supplier)),
      fWaitForWorkersOnDispose(waitForWorkersOnDispose),
      fWorkersInUserCallBack(TConcurrentList<std::uint32_t>::CreateList()),
      fTickSource(std::move(tickSource)) {
  SetOnMetaDataUpdated(std::move(onMetaDataUpdated));
}

void TMetaDataCache::Dispose() {
  // Goes before the wait: IsCancellationRequested reports this empty slot, and the polling in
  // AwaitPendingValue ends on it.
  ReleaseInterfaceAtomically(fMetaDataSupplier);
  ReleaseInterfaceAtomically(fOnMetaDataUpdated);
  if (!fWaitForWorkersOnDispose) return;
  // A worker that disposes from inside the callback is itself counted in fRunningWorkers, so
  // waiting for zero would never end. With two queries, one of them the caller's, the loop stops
  // at 1.
  const int ownWorkers = IsInUserCallback() ? 1 : 0;
  while (fRunningWorkers.load() > ownWorkers) std::this_thread::sleep_for(30ms);
}

void TMetaDataCache::StoreValue(const TShellColumnId& column, TVariant value, std::int64_t timeToLive) {
  if (!fMetaDataSupplier.Load()) return;
  const auto store = ThreadSafeCache();
  TMetaDataCacheEntry held;
  // The old entry has to be read before Add replaces it. A missing, expired or pending one counts
  // as changed, so a value that arrives after expiry is announced even when it equals the old one.
  const bool changed = !store->TryGetValue(column, held) || held.Pending || !(held.Value == value);
  // Any negative time becomes kCacheNeverExpires; 5000 passes as 5000, and 0 as 0, which selects
  // the default.
  const std::uint64_t lifetime = timeToLive < 0 ? kCacheNeverExpires : static_cast<std::uint64_t>(timeToLive);
  store->Add(column, TMetaDataCacheEntry::Holding(std::move(value)), lifetime);
  if (!changed) return;
  // The local pointer keeps the function alive while it runs, even when the callback disposes the
  // cache.
  if (const auto callback = fOnMetaDataUpdated.Load()) {
    const TUserCallbackScope inCallback(*this);
    (*callback)(column);
  }
}

void TMetaDataCache::Clear() { ReleaseInterfaceAtomically(fThreadSafeCache); }

void TMetaDataCache::Invalidate(const TShellColumnId& column) {
  // Reads the slot directly, so that no store is made just to remove from it.
  if (const auto store = fThreadSafeCache.Load()) store->Remove(column);
}

TVariant TMetaDataCache::GetValue(const TShellColumnId& column, const std::shared_ptr<IMetaDataFormatter>& object,
                                  bool compute) {
  // Held for the whole call, so that a Dispose on another thread cannot destroy the supplier while
  // it computes.
  const auto supplier = fMetaDataSupplier.Load();
  if (!supplier) return TVariant::Null();
  const bool asynchronous = IsAsynchronous(column);
  // An expired entry counts as missing, but its value is handed over.
  TMetaDataCacheEntry held;
  if (ThreadSafeCache()->TryGetValue(column, held)) {
    if (!held.Pending) return held.Value;
    // Answers without blocking and without queuing a second query.
    if (asynchronous) return IntermediateValue(object, column);
    return AwaitPendingValue(column, object, compute);
  }
  // Without compute an expired entry gives null too, although held still carries its value.
  if (!compute) return TVariant::Null();
  if (!asynchronous) return ComputeNow(*supplier, column, object);
  return StartQuery(supplier, column, object, held);
}

void TMetaDataCache::SetOnMetaDataUpdated(TMetaDataUpdated callback) {
  fOnMetaDataUpdated.Store(callback ? std::make_shared<const TMetaDataUpdated>(std::move(callback)) : nullptr);
}

// The thread and the level count as much as the column: vt_MD5 is asynchronous on the main thread,
// but not on a worker or inside a TMetaDataNoAsyncSection.
bool TMetaDataCache::IsAsynchronous(const TShellColumnId& column) {
  return AsyncAllowed() && IsMainThread() && IsSlowColumn(column);
}

// Own columns are slow only when listed, others unless listed: vt_MD5 is slow and vt_Name is not,
// while ItemIdListColumn is a listed exception among the others.
bool TMetaDataCache::IsSlowColumn(const TShellColumnId& column) {
  if (TMetaDataHelper::IsViewType(column))
    return TMetaDataHelper::IsViewTypeIn(column, MetaDataAsynchronousViewTypes());
  return !TMetaDataHelper::IsInArray(column, MetaDataNeverAsynchronousColumns());
}

void TMetaDataCache::BeginNoAsync() noexcept { MetaDataNoAsyncLevel().fetch_add(1); }

void TMetaDataCache::EndNoAsync() {
  // fetch_sub returns the level before the step: at 0 the test sees -1 and raises, and the level
  // stays at -1.
  if (MetaDataNoAsyncLevel().fetch_sub(1) - 1 < 0)
    throw EArgumentOutOfRangeException(
        "lAsyncLevel was <0, which indicates an asynchronous call count between BeginNoAsnyc() and EndNoAsync().");
}

bool TMetaDataCache::AsyncAllowed() noexcept { return MetaDataNoAsyncLevel().load() == 0; }

void TMetaDataCache::SetIntermediateValueSupplier(const std::shared_ptr<IMetaDataSupplier>& supplier) {
  auto& slot = MetaDataIntermediateSupplierSlot();
  // Covers load, test and store together; otherwise two threads could both find a TNullSupplier
  // and the second would silently replace the first.
  const std::lock_guard lock(MetaDataIntermediateRegistrationLock());
  const auto registered = slot.Load();
  if (!registered) {
    slot.Store(supplier);
    return;
  }
  if (!supplier || IsMetaDataNullSupplier(supplier)) return;
  if (!IsMetaDataNullSupplier(registered)) {
    const IMetaDataSupplier& old = *registered;
    throw EInvalidOperation(
        "Duplicate registration for an IntermediateValueSupplier is not possible! Please disambiguate. Old class: " +
        ShortTypeName(typeid(old)));
  }
  slot.Store(supplier);
}

std::shared_ptr<IMetaDataSupplier> TMetaDataCache::IntermediateValueSupplier() {
  return MetaDataIntermediateSupplierSlot().Load();
}

std::shared_ptr<IMetaDataSupplier> TMetaDataCache::ExchangeIntermediateValueSupplier(
    std::shared_ptr<IMetaDataSupplier> supplier) {
  // The same lock keeps an exchange from falling between the test and the store of a registration.
  const std::lock_guard lock(MetaDataIntermediateRegistrationLock());
  return MetaDataIntermediateSupplierSlot().Exchange(std::move(supplier));
}

std::shared_ptr<TMetaDataValueStore> TMetaDataCache::ThreadSafeCache() {
  // Two threads racing to make the store end up sharing the first one.
  for (;;) {
    if (auto store = fThreadSafeCache.Load()) return store;
    auto made = New<TMetaDataValueStore>(fTickSource);
    // A store that loses the race is dropped; the next round finds the winner's, or tries again
    // when Clear has emptied the slot meanwhile.
    if (fThreadSafeCache.SetIfEmpty(made)) return made;
  }
}

TVariant TMetaDataCache::IntermediateValue(const std::shared_ptr<IMetaDataFormatter>& object,
                                           const TShellColumnId& column) {
  const auto supplier = IntermediateValueSupplier();
  if (!supplier) return TVariant::Null();
  // Passed because the call needs it, but not read: the value is handed to the reader and not
  // stored.
  bool isFinal = true;
  return supplier->GetMetaData(object, column, isFinal);
}

TVariant TMetaDataCache::AwaitPendingValue(const TShellColumnId& column,
                                           const std::shared_ptr<IMetaDataFormatter>& object, bool compute) {
  // Polls without a time limit. The wait ends when a value is there, when the entry is gone or
  // when the cache is disposed.
  for (;;) {
    if (!fMetaDataSupplier.Load()) return TVariant::Null();
    std::this_thread::sleep_for(50ms);
    TMetaDataCacheEntry held;
    // Gone (invalidated, cleared, or its query failed): ask afresh.
    if (!ThreadSafeCache()->TryGetValue(column, held)) return GetValue(column, object, compute);
    if (!held.Pending) return held.Value;
  }
}

TVariant TMetaDataCache::ComputeNow(IMetaDataSupplier& supplier, const TShellColumnId& column,
                                    const std::shared_ptr<IMetaDataFormatter>& object) {
  // Cheap own columns are final only when their supplier says so; they are
  // computed again on each request until then.
  bool isFinal = !TMetaDataHelper::IsViewType(column) ||
                 TMetaDataHelper::IsViewTypeIn(column, MetaDataAsynchronousViewTypes());
  // The supplier may change isFinal, so storing has to wait for its answer. No callback follows,
  // since the caller gets the value directly.
  TVariant value = supplier.GetMetaData(object, column, isFinal);
  if (isFinal) ThreadSafeCache()->Add(column, TMetaDataCacheEntry::Holding(value), kCacheNeverExpires);
  return value;
}

TVariant TMetaDataCache::StartQuery(const std::shared_ptr<IMetaDataSupplier>& supplier, const TShellColumnId& column,
                                    const std::shared_ptr<IMetaDataFormatter>& object,
                                    const TMetaDataCacheEntry& expired) {
  // The first query is number 1, and each later one gets a higher number.
  const std::uint64_t query = fLastQuery.fetch_add(1) + 1;
  TVariant provisional;
  // Stored without notification; the entry is marked as this query's, which
  // keeps a second request from queuing another.
  if (!expired.Pending && expired.Value.HasValue()) {
    // The user keeps seeing the expired provisional value while it is asked again.
    provisional = expired.Value;
    // Not pending, so GetValue returns the old value as an ordinary hit. It must not expire
    // either, or the next request would queue another query beside this one.
    ThreadSafeCache()->Add(column, TMetaDataCacheEntry::Holding(provisional, query), kCacheNeverExpires);
  } else {
    provisional = IntermediateValue(object, column);
    ThreadSafeCache()->Add(column, TMetaDataCacheEntry::PendingFor(query), kCacheNeverExpires);
  }
  // Queued only after the entry is stored; the other way round, the mark could overwrite the value
  // of a quick worker. shared_from_this needs a cache owned by a shared_ptr, as Create makes it.
  TWorkerPool::GlobalInstance()->AddWorkItem(
      New<TQueryMetaDataWorkItem>(supplier, object, shared_from_this(), column, query), TPriority::Highest);

  if (TMetaDataHelper::IsInArray(column, MetaDataWaitedForColumns())) {
    const auto deadline = std::chrono::steady_clock::now() + 300ms;
    // Skipped when a provisional value exists. Otherwise the caller blocks for about 300 ms at
    // most, then gets null and learns of the value through the callback.
    while (!provisional.HasValue() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(30ms);
      TMetaDataCacheEntry current;
      (void)ThreadSafeCache()->TryGetValue(column, current);
      if (!current.Pending) provisional = current.Value;
    }
  }
  return provisional;
}

void TMetaDataCache::QueryAbandoned(const TShellColumnId& column, std::uint64_t query) noexcept {
  try {
    const auto store = fThreadSafeCache.Load();
    if (!store) return;
    TMetaDataCacheEntry held;
    (void)store->TryGetValue(column, held);
    // When query 4 fails after query 5 has marked the column, the numbers differ and the entry of
    // 5 stays.
    if (held.Query == query) store->Remove(column);
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
}

bool TMetaDataCache::IsInUserCallback() const {
  return fWorkersInUserCallBack->Contains(MetaDataCallingThreadId());
}

TMetaDataNoAsyncSection::~TMetaDataNoAsyncSection() {
  try {
    // Destructors are noexcept by default, so an error that left this one would end the program.
    TMetaDataCache::EndNoAsync();
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
}

}  // namespace qel
