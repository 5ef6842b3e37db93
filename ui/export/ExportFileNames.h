#pragma once
// The file name that an export proposes for a scanned path.

#include <string>

namespace qel {

// "All_Scans_Export_" and the local date and time for an empty path.
// Otherwise the host, the mount point holding the path (its slashes
// dropped) and the last part of the path ("Full" for a volume root, at most
// 50 characters), joined by "_"; with pViewTitle the view's title too. A
// URL gives host (or protocol) and name. Characters that no file name may
// hold on the systems a report travels to are dropped.
[[nodiscard]] std::string GetFileNameFromScanPath(const std::string& pPath, const std::string& pViewTitle = {});

}  // namespace qel
