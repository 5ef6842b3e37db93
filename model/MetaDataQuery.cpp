/*
 * Runs one column query, with fValueHandedOver deciding how it ends. DoWork asks the supplier and
 * passes the answer to the cache's StoreValue. If DoWork returns early or never runs, the flag
 * stays false and the destructor reports the column and query number to the cache as abandoned.
 */
#include "model/MetaDataQuery.h"

#include <exception>
#include <string>
#include <utility>

#include "core/logging/CommonMessageManager.h"

namespace qel {

TQueryMetaDataWorkItem::TQueryMetaDataWorkItem(std::shared_ptr<IMetaDataSupplier> supplier,
                                               std::shared_ptr<IMetaDataFormatter> object,
                                               std::shared_ptr<TMetaDataCache> cache, const TShellColumnId& column,
                                               std::uint64_t query)
    : TBasicWorkItem(cache),
      fViewType(column),
      fMetaDataCache(std::move(cache)),
      fMetaDataSupplier(std::move(supplier)),
      fObject(std::move(object)),
      fQuery(query) {
  // Goes through the member because the parameter has been moved from; the base class was
  // initialised from it before that.
  fMetaDataCache->fRunningWorkers.fetch_add(1);
  // The cache announces the value itself, on this worker.
  SetFireOnWorkDoneSynchronized(false);
}

TQueryMetaDataWorkItem::~TQueryMetaDataWorkItem() {
  // Comes before the count drops, so the cache still counts this item as running while it handles
  // the abandoned query.
  if (!fValueHandedOver.load()) fMetaDataCache->QueryAbandoned(fViewType, fQuery);
  fMetaDataCache->fRunningWorkers.fetch_sub(1);
}

void TQueryMetaDataWorkItem::DoWork() {
  if (!WaitWhilePaused()) return;
  bool isFinal = true;
  TVariant value;
  try {
    // The scope ends with the try block, so it covers the supplier call but not the later wait or
    // StoreValue.
    const TMetaDataCache::TUserCallbackScope inSupplier(*fMetaDataCache);
    value = fMetaDataSupplier->GetMetaData(fObject, fViewType, isFinal);
  } catch (const std::exception& error) {
    TCommonMessageManager::WriteError("Computing column " + ShellColumnIdToDebugText(fViewType) + " failed", error);
    return;
  } catch (...) {
    TCommonMessageManager::WriteError("Computing column " + ShellColumnIdToDebugText(fViewType) +
                                      " failed with an unknown error");
    return;
  }
  // A false result here discards the computed value, and the destructor then abandons the query.
  if (!WaitWhilePaused()) return;
  // Set before the value is moved away, so the destructor does not abandon a query whose value
  // went to StoreValue.
  fValueHandedOver.store(true);
  fMetaDataCache->StoreValue(fViewType, std::move(value), isFinal ? -1 : kProvisionalMetaDataLifetime);
}

}  // namespace qel
