#pragma once
// What the roots and their collections read of the product options; each
// answers the factory default while no options object exists.

#include "model/ResultModelTypes.h"
#include "options/common/SizeFormat.h"

namespace qel {

// The enumerator flags of the options (link following and the like).
[[nodiscard]] THierarchicalEnumeratorFlags RootEnumeratorFlagsFromOptions();
// Whether scans are grouped under a virtual root.
[[nodiscard]] bool GroupScansFromOptions();
[[nodiscard]] TSizeFormat RootSizeFormatFromOptions();

}  // namespace qel
