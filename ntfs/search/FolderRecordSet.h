#pragma once
// The folders of an index root that lie at or below the search paths inside
// it, as a bitmap over their record numbers, so that a scan restricted to
// those paths tests an entry's parent with one load.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ntfs/IndexDictionaries.h"

namespace qel {

class TFolderRecordSet {
 public:
  // nullptr when some search path is the root's path or above it, or when
  // none lies inside the root: then every folder of the root is searched.
  // Otherwise the folders at and below the paths inside the root (none for
  // a path the index does not hold).
  [[nodiscard]] static std::shared_ptr<const TFolderRecordSet> ForSearchPaths(
      const IFolderDictionary& folders, const std::string& rootPath, const std::vector<std::string>& searchPaths);

  explicit TFolderRecordSet(const std::vector<std::int64_t>& records);

  [[nodiscard]] bool Contains(std::int64_t record) const noexcept {
    const auto index = static_cast<std::uint64_t>(record - fFirst);
    return record >= fFirst && index < fBits.size() * 64 && (fBits[index / 64] >> (index % 64) & 1) != 0;
  }

 private:
  std::int64_t fFirst = 0;
  std::vector<std::uint64_t> fBits;
};

}  // namespace qel
