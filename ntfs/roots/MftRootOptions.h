#pragma once
// What the index roots read of, and write into, the product options; each
// answers the factory default while no options object exists.

#include <string>

#include "model/ExportRecords.h"
#include "model/ResultModelTypes.h"

namespace qel {

// The item counts the options keep for the root path; zeros when none.
[[nodiscard]] TItemCount MftRootEstimatedItemCount(const std::string& pRootPath);
// Adds or replaces the counts of the root path.
void StoreMftRootEstimatedItemCount(const std::string& pRootPath, const TItemCount& pCounts);
// The most threads a root's own pool runs: the options' MaximumThreads, the
// pool's default when that is below one.
[[nodiscard]] int MftRootMaximumThreads();
// Whether new roots follow changes of their volume; never without a user interface.
[[nodiscard]] bool MftRootAutomaticUpdatesDefault();
// The enumerator flags of the options; none while no options object exists.
[[nodiscard]] THierarchicalEnumeratorFlags MftRootEnumeratorFlags();

}  // namespace qel
