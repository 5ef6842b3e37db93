#pragma once
// Where the enumerators find the index root of a volume: the index-root
// registry installs the lookup; without it no volume has an index root, and
// the enumerators that would read one list the file system instead.

#include <functional>
#include <memory>
#include <string>

#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

// The index root made for the volume root path (with a trailing "/"), or
// nil when there is none.
using TMftRootLookup = std::function<std::shared_ptr<IHierarchicalMftRoot>(const std::string& pDrivePath)>;

// An empty lookup brings the default back (no volume has an index root).
void SetMftRootLookup(TMftRootLookup pLookup);
[[nodiscard]] std::shared_ptr<IHierarchicalMftRoot> LookupMftRoot(const std::string& pDrivePath);

}  // namespace qel
