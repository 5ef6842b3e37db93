#pragma once
// The partitions of a disk, from its MBR (primary partitions and the logical
// ones of an extended partition) or, behind a protective MBR, its GPT. A disk
// that starts with an NTFS boot sector is one partition as a whole. The
// tables are outside input: every offset and count is checked against the
// disk, and an entry that does not lie inside it is left out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qel::platform {

struct TDiskPartition {
  // 1 to 4 for MBR primary partitions, from 5 on for logical ones; the entry
  // index + 1 in a GPT (the numbers Linux gives them).
  int Number = 0;
  std::int64_t Offset = 0;  // in bytes from the disk's start
  std::int64_t Length = 0;
  std::uint8_t MbrType = 0;  // 0 for a GPT partition
  std::array<std::uint8_t, 16> GptType{};
  friend bool operator==(const TDiskPartition&, const TDiskPartition&) = default;
};

// Reads bytes of the disk at an offset: ERROR_SUCCESS or an error number.
using TDiskBytesReader = std::function<std::uint32_t(std::int64_t offset, std::span<std::byte> buffer)>;

// The partitions in the order of their numbers. ERROR_SUCCESS, a read's
// error, or ERROR_INVALID_DATA when the disk has neither table nor boot
// sector.
[[nodiscard]] std::uint32_t ReadPartitionTable(const TDiskBytesReader& read, std::int64_t diskSize,
                                               std::vector<TDiskPartition>& partitions);

}  // namespace qel::platform
