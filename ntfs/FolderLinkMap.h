#pragma once
// For each folder of the file dictionary, where its chain of entries starts
// and ends, by the folder's record number. Folders are
// never taken out. Not thread-safe: the owner's lock guards it.

#include <cstdint>
#include <limits>

#include "ntfs/DenseRecordTable.h"

namespace qel {

struct TFolderLinks {
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t First = kNone;
  std::uint32_t Last = kNone;
};

using TFolderLinkMap = TDenseRecordTable<TFolderLinks>;

}  // namespace qel
