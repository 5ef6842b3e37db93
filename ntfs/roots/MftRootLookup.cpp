/*
 * Holds one process-wide lookup behind a mutex, so installing and querying may overlap across
 * threads.
 */
#include "ntfs/roots/MftRootLookup.h"

#include <mutex>
#include <utility>

namespace qel {

namespace {

std::mutex gMftRootLookupLock;
TMftRootLookup gMftRootLookup;

}  // namespace

void SetMftRootLookup(TMftRootLookup pLookup) {
  std::lock_guard lock(gMftRootLookupLock);
  gMftRootLookup = std::move(pLookup);
}

std::shared_ptr<IHierarchicalMftRoot> LookupMftRoot(const std::string& pDrivePath) {
  TMftRootLookup lookup;
  {
    // Copied so that the call below runs unlocked: a lookup that calls back in here cannot
    // deadlock.
    std::lock_guard lock(gMftRootLookupLock);
    lookup = gMftRootLookup;
  }
  return lookup ? lookup(pDrivePath) : nullptr;
}

}  // namespace qel
