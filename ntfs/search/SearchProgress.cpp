/*
 * Keeps one estimate per root path and turns their sum and the count of searched items into a
 * percentage. The lock guards the map of estimates, while GetPercent reads the counters without
 * it.
 */
#include "ntfs/search/SearchProgress.h"

#include <cmath>

#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

void TSearchProgress::Clear() {
  const std::lock_guard lock(fLock);
  fEstimatedItems.clear();
  fMax.store(0);
  fSearchedItemsCount.store(0);
  fMarqueeCounter.store(0);
}

void TSearchProgress::SetEstimate(const std::string& pKey, std::int32_t pCount) {
  const std::lock_guard lock(fLock);
  SetEstimateLocked(pKey, pCount);
}

// The caller must hold fLock. Setting a key again replaces its count, so the sum is rebuilt from
// the whole map.
void TSearchProgress::SetEstimateLocked(const std::string& pKey, std::int32_t pCount) {
  fEstimatedItems[pKey] = pCount;
  std::int64_t sum = 0;
  for (const auto& [key, count] : fEstimatedItems) sum += count;
  fMax.store(static_cast<std::int32_t>(sum));
}

void TSearchProgress::AddRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot, TSearchFilterFlags pFilterFlags) {
  const auto root = std::dynamic_pointer_cast<IBaseMftRoot>(pRoot);
  if (!root) return;
  const std::lock_guard lock(fLock);
  std::int32_t count = 0;
  if (pFilterFlags.Contains(TSearchFilterFlag::FilesFilter)) {
    const std::int32_t files = root->GetEstimatedFileCount();
    // A zero count is taken as unknown: no estimate is stored for the root, and the zero maximum
    // makes GetPercent return -1.
    if (files == 0) {
      fMax.store(0);
      return;
    }
    count = files;
  }
  if (pFilterFlags.Contains(TSearchFilterFlag::FoldersFilter)) {
    const std::int32_t folders = root->GetEstimatedFolderCount();
    if (folders == 0) {
      fMax.store(0);
      return;
    }
    count += folders;
  }
  SetEstimateLocked(root->GetPath(), count);
}

int TSearchProgress::GetPercent() const {
  // Read once, so the zero test and the division use the same value.
  const std::int32_t max = fMax.load();
  if (max == 0 || fMarqueeCounter.load() >= 1) return -1;
  // Ties go to the even neighbour.
  return static_cast<int>(std::nearbyint(static_cast<double>(fSearchedItemsCount.load()) / max * 100.0));
}

}  // namespace qel
