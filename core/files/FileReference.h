#pragma once
// NTFS file references: the low 48 bits number the file record, the upper 16
// bits count how often that record has been reused.

#include <cstdint>

namespace qel {

// The record number of a file reference, all 48 bits of it; -1 (unknown)
// stays -1.
[[nodiscard]] constexpr std::int64_t FileReferenceToRecordNumber(std::int64_t fileReference) noexcept {
  if (fileReference == -1) return -1;
  return fileReference & std::int64_t{0x0000FFFFFFFFFFFF};
}

}  // namespace qel
