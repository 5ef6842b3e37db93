/*
 * Reads and writes the index roots' settings through the global options instance, which is fetched
 * and cast anew on each call, so no pointer to it outlives a call. When the instance is missing or
 * of another type, reads fall back to defaults and a store does nothing.
 */
#include "ntfs/roots/MftRootOptions.h"

#include "core/CommandLine.h"
#include "core/threading/WorkerPool.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace {

TQELDiskSpaceGlobalOptions* MftRootProductOptions() {
  return dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
}

// Callers keep the returned pointer while they use the dictionary, which holds it alive for that
// time; null means there is nothing to read or write.
std::shared_ptr<TEstimatedItemCountDictionary> MftRootEstimates() {
  const auto* options = MftRootProductOptions();
  return options ? options->GetEstimatedItemCount() : nullptr;
}

}  // namespace

TItemCount MftRootEstimatedItemCount(const std::string& pRootPath) {
  TItemCount counts;
  if (const auto estimates = MftRootEstimates()) (void)estimates->TryGetValue(pRootPath, counts);
  return counts;
}

void StoreMftRootEstimatedItemCount(const std::string& pRootPath, const TItemCount& pCounts) {
  if (const auto estimates = MftRootEstimates()) estimates->AddOrSetValue(pRootPath, pCounts);
}

int MftRootMaximumThreads() {
  // A pool of no threads would cancel every fill; a stored value below one
  // means the default, as it does for the search.
  const auto* options = MftRootProductOptions();
  // No options object gives 0 and so ends like a stored 0 or -1; a stored 1 stays 1.
  const int maximum = options ? options->GetMaximumThreads() : 0;
  return maximum > 0 ? maximum : TWorkerPoolConfig::Create().MaxRunningThreads;
}

bool MftRootAutomaticUpdatesDefault() {
  const auto* options = MftRootProductOptions();
  return options != nullptr && options->GetDefaultValueAutomaticUpdates() && !IsNoGui();
}

THierarchicalEnumeratorFlags MftRootEnumeratorFlags() {
  const auto* options = MftRootProductOptions();
  return options ? options->GetHierarchicalEnumeratorOptions() : THierarchicalEnumeratorFlags{};
}

}  // namespace qel
