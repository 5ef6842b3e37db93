#pragma once
// For each folder of the file dictionary, where its chain of entries starts
// and ends, by the folder's record number. Folders are never taken out.
// Not thread-safe: the owner's lock guards it.

#include <cstdint>
#include <limits>
#include <vector>

#include "ntfs/DenseRecordTable.h"

namespace qel {

// Where a chain of positions starts and ends; each position's successor is
// kept by the owner in an array of next positions.
struct TFolderLinks {
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t First = kNone;
  std::uint32_t Last = kNone;

  // Appends the position, whose next must be kNone.
  void Append(std::uint32_t position, std::vector<std::uint32_t>& next) noexcept {
    if (Last == kNone)
      First = position;
    else
      next[Last] = position;
    Last = position;
  }
  // Takes the position out; before: the one ahead of it, kNone for the first.
  void Unlink(std::uint32_t position, std::uint32_t before, std::vector<std::uint32_t>& next) noexcept {
    const auto after = next[position];
    if (before == kNone)
      First = after;
    else
      next[before] = after;
    if (Last == position) Last = before;
    next[position] = kNone;
  }
};

using TFolderLinkMap = TDenseRecordTable<TFolderLinks>;

}  // namespace qel
