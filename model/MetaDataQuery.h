#pragma once
// The work item that computes one slow column of one object on the global
// worker pool and stores it in the object's metadata cache.

#include <atomic>
#include <cstdint>
#include <memory>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/threading/WorkItem.h"
#include "model/MetaDataCache.h"
#include "model/MetaDataSupplier.h"

namespace qel {

// Counts itself among the cache's running workers from construction to
// destruction. A value that the supplier marks provisional is stored for
// kProvisionalMetaDataLifetime. When the item ends without storing a value
// (the supplier raised, or the item was cancelled or dropped), the column's
// pending entry goes; a supplier's error is logged.
class TQueryMetaDataWorkItem final : public TBasicWorkItem {
 public:
  TQueryMetaDataWorkItem(std::shared_ptr<IMetaDataSupplier> supplier, std::shared_ptr<IMetaDataFormatter> object,
                         std::shared_ptr<TMetaDataCache> cache, const TShellColumnId& column, std::uint64_t query);
  ~TQueryMetaDataWorkItem() override;
  TQueryMetaDataWorkItem(const TQueryMetaDataWorkItem&) = delete;
  TQueryMetaDataWorkItem& operator=(const TQueryMetaDataWorkItem&) = delete;

  void DoWork() override;

 private:
  const TShellColumnId fViewType;
  const std::shared_ptr<TMetaDataCache> fMetaDataCache;
  const std::shared_ptr<IMetaDataSupplier> fMetaDataSupplier;
  const std::shared_ptr<IMetaDataFormatter> fObject;
  const std::uint64_t fQuery;
  std::atomic<bool> fValueHandedOver{false};
};

}  // namespace qel
