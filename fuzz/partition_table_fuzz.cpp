// Feeds arbitrary bytes as a disk to the partition-table reader and checks
// that every partition it accepts lies inside the disk. Built and run for a
// few seconds by ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/OsError.h"
#include "platform/PartitionTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // The first bytes scale the disk: the tables' sectors are spread over a
  // disk larger than the input, whose missing bytes read as zeros.
  std::uint32_t scale;
  std::memcpy(&scale, data, sizeof scale);
  const std::span<const std::uint8_t> bytes(data + 8, size - 8);
  const auto diskSize = static_cast<std::int64_t>(bytes.size()) + static_cast<std::int64_t>(scale % (1u << 24)) * 512;
  const auto read = [&](std::int64_t offset, std::span<std::byte> buffer) -> std::uint32_t {
    if (offset < 0 || offset > diskSize || static_cast<std::int64_t>(buffer.size()) > diskSize - offset)
      std::abort();  // a read outside the disk that the reader was given
    if (buffer.empty()) return qel::platform::winerror::ERROR_SUCCESS;  // its data may be null
    std::memset(buffer.data(), 0, buffer.size());
    if (static_cast<std::uint64_t>(offset) < bytes.size()) {
      const std::size_t count = std::min(buffer.size(), bytes.size() - static_cast<std::size_t>(offset));
      std::memcpy(buffer.data(), bytes.data() + offset, count);
    }
    return qel::platform::winerror::ERROR_SUCCESS;
  };
  std::vector<qel::platform::TDiskPartition> partitions;
  if (qel::platform::ReadPartitionTable(read, diskSize, partitions) != qel::platform::winerror::ERROR_SUCCESS) {
    if (!partitions.empty()) std::abort();
    return 0;
  }
  for (const auto& partition : partitions)
    if (partition.Offset < 0 || partition.Length <= 0 || partition.Offset > diskSize ||
        partition.Length > diskSize - partition.Offset)
      std::abort();
  return 0;
}
