/*
 * Reads a disk's partition layout through the caller's read function and gives it as byte ranges.
 * ReadPartitionTable loads the first sector and takes one of three paths: a whole-disk NTFS
 * volume, a GPT when a slot holds the protective type, or the four MBR slots with the logical
 * partitions chained behind an extended one. Table entries pass through AddPartitionInsideDisk,
 * which drops those that do not fit the disk, while a failed read or an unusable table ends the
 * call with an error and an empty list.
 */
#include "platform/PartitionTable.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/OsError.h"

namespace qel::platform {

namespace {

constexpr std::int64_t kMbrSectorBytes = 512;
// Four entries of 16 bytes from here end at 510, where the boot signature starts.
constexpr std::size_t kMbrEntriesOffset = 446;
constexpr std::size_t kMbrEntryBytes = 16;
constexpr std::uint8_t kMbrProtectiveType = 0xEE;
// The logical partitions of one extended partition that are read at most:
// the chain of boot records is outside input and could loop.
constexpr int kMbrMaxLogicalPartitions = 128;
// With the entry size limit below, this bounds the table held in memory to 4096 * 4096 bytes, 16
// MiB.
constexpr std::uint32_t kGptMaxEntries = 4096;
constexpr std::uint32_t kGptMaxEntryBytes = 4096;
constexpr std::uint32_t kGptMinEntryBytes = 128;

// Goes from the highest byte down, so 2C 01 00 00 gives 0x12C, 300. The caller must keep offset +
// width inside bytes and width at 8 or less.
std::uint64_t PartitionLittleEndian(std::span<const std::byte> bytes, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | std::to_integer<std::uint64_t>(bytes[offset + i]);
  return value;
}

bool IsMbrExtendedType(std::uint8_t type) { return type == 0x05 || type == 0x0F || type == 0x85; }

bool HasBootSignature(std::span<const std::byte> sector) {
  return sector[510] == std::byte{0x55} && sector[511] == std::byte{0xAA};
}

// Adds the partition when its sectors lie inside the disk.
void AddPartitionInsideDisk(std::vector<TDiskPartition>& partitions, TDiskPartition partition,
                            std::uint64_t firstSector, std::uint64_t sectors, std::int64_t sectorBytes,
                            std::int64_t diskSize) {
  const auto diskSectors = static_cast<std::uint64_t>(diskSize / sectorBytes);
  // Subtracting instead of adding avoids overflow, and the test before it keeps the subtraction
  // from wrapping. On 1024 sectors, 100 sectors from 1000 are refused because 24 are left. What
  // passes also fits the signed products below, as they do not exceed diskSize.
  if (sectors == 0 || firstSector >= diskSectors || sectors > diskSectors - firstSector) return;
  partition.Offset = static_cast<std::int64_t>(firstSector) * sectorBytes;
  partition.Length = static_cast<std::int64_t>(sectors) * sectorBytes;
  partitions.push_back(partition);
}

// FirstSector is as stored, and its base depends on the entry: the disk's start in the MBR, the
// record itself for a logical partition, the extended partition's start for a link.
struct TMbrEntry {
  std::uint8_t Type;
  std::uint64_t FirstSector;
  std::uint64_t Sectors;
};

TMbrEntry MbrEntryAt(std::span<const std::byte> sector, int index) {
  const std::size_t at = kMbrEntriesOffset + kMbrEntryBytes * static_cast<std::size_t>(index);
  return {std::to_integer<std::uint8_t>(sector[at + 4]), PartitionLittleEndian(sector, at + 8, 4),
          PartitionLittleEndian(sector, at + 12, 4)};
}

// A boot record describes one logical partition in slot 0 and links to the next record in slot 1.
// With the extended partition at 300, a link of 100 leads to the record at 400, and an entry of 4
// there starts at 404.
std::uint32_t ReadLogicalPartitions(const TDiskBytesReader& read, std::int64_t diskSize, std::uint64_t extendedStart,
                                    std::vector<TDiskPartition>& partitions) {
  std::array<std::byte, kMbrSectorBytes> sector{};
  std::uint64_t current = extendedStart;
  const auto diskSectors = static_cast<std::uint64_t>(diskSize / kMbrSectorBytes);
  for (int logical = 0; logical < kMbrMaxLogicalPartitions && current < diskSectors; ++logical) {
    if (const auto error = read(static_cast<std::int64_t>(current) * kMbrSectorBytes, sector);
        error != winerror::ERROR_SUCCESS)
      return error;
    // Ends the chain without an error; the partitions found so far stay.
    if (!HasBootSignature(sector)) break;
    const TMbrEntry entry = MbrEntryAt(sector, 0);
    if (entry.Type != 0)
      AddPartitionInsideDisk(partitions, {5 + logical, 0, 0, entry.Type, {}}, current + entry.FirstSector,
                             entry.Sectors, kMbrSectorBytes, diskSize);
    const TMbrEntry link = MbrEntryAt(sector, 1);
    const std::uint64_t next = extendedStart + link.FirstSector;
    // Each record must lie after the one before, so the chain ends.
    if (!IsMbrExtendedType(link.Type) || next <= current) break;
    current = next;
  }
  return winerror::ERROR_SUCCESS;
}

// The GPT behind a protective MBR, with the header in the disk's second
// sector; false when there is no valid header at either sector size.
bool ReadGptPartitions(const TDiskBytesReader& read, std::int64_t diskSize, std::vector<TDiskPartition>& partitions,
                       std::uint32_t& error) {
  // The header's byte offset equals the sector size, so the size is found by trying both places.
  for (const std::int64_t sectorBytes : {std::int64_t{512}, std::int64_t{4096}}) {
    if (diskSize < 2 * sectorBytes) continue;
    std::array<std::byte, 92> header{};
    // True here means that error decides the outcome; false is kept for a table that is missing or
    // unusable.
    if ((error = read(sectorBytes, header)) != winerror::ERROR_SUCCESS) return true;
    if (std::memcmp(header.data(), "EFI PART", 8) != 0) continue;
    const std::uint64_t entriesSector = PartitionLittleEndian(header, 72, 8);
    const auto count = static_cast<std::uint32_t>(PartitionLittleEndian(header, 80, 4));
    const auto entryBytes = static_cast<std::uint32_t>(PartitionLittleEndian(header, 84, 4));
    const auto diskSectors = static_cast<std::uint64_t>(diskSize / sectorBytes);
    // Sectors 0 and 1 hold the MBR and this header. Bounding entriesSector by the disk also keeps
    // the product below from overflowing and the subtraction after it from wrapping.
    if (count > kGptMaxEntries || entryBytes < kGptMinEntryBytes || entryBytes > kGptMaxEntryBytes ||
        entryBytes % 8 != 0 || entriesSector < 2 || entriesSector >= diskSectors)
      return false;
    const std::uint64_t tableBytes = std::uint64_t{count} * entryBytes;
    const std::uint64_t tableOffset = entriesSector * static_cast<std::uint64_t>(sectorBytes);
    if (tableBytes > static_cast<std::uint64_t>(diskSize) - tableOffset) return false;
    std::vector<std::byte> table(tableBytes);
    if ((error = read(static_cast<std::int64_t>(tableOffset), table)) != winerror::ERROR_SUCCESS) return true;
    for (std::uint32_t index = 0; index < count; ++index) {
      const std::span<const std::byte> entry(table.data() + std::size_t{index} * entryBytes, entryBytes);
      TDiskPartition partition;
      // Counted from the slot, so an unused one leaves a gap in the numbers.
      partition.Number = static_cast<int>(index) + 1;
      std::memcpy(partition.GptType.data(), entry.data(), partition.GptType.size());
      if (std::all_of(partition.GptType.begin(), partition.GptType.end(), [](std::uint8_t b) { return b == 0; }))
        continue;
      const std::uint64_t first = PartitionLittleEndian(entry, 32, 8);
      const std::uint64_t last = PartitionLittleEndian(entry, 40, 8);
      if (last < first) continue;
      // last is inclusive, so 34 to 133 is 100 sectors. The full 64-bit range wraps to a count of
      // 0, which is dropped as empty.
      AddPartitionInsideDisk(partitions, partition, first, last - first + 1, sectorBytes, diskSize);
    }
    return true;
  }
  return false;
}

}  // namespace

std::uint32_t ReadPartitionTable(const TDiskBytesReader& read, std::int64_t diskSize,
                                 std::vector<TDiskPartition>& partitions) {
  partitions.clear();
  if (diskSize < kMbrSectorBytes) return winerror::ERROR_INVALID_DATA;
  std::array<std::byte, kMbrSectorBytes> sector{};
  if (const auto error = read(0, sector); error != winerror::ERROR_SUCCESS) return error;
  // This test comes first because an NTFS boot sector carries the 55 AA signature too, and its
  // bytes from 446 on would be taken for partition entries.
  if (std::memcmp(sector.data() + 3, "NTFS    ", 8) == 0) {
    partitions.push_back({1, 0, diskSize, 0x07, {}});
    return winerror::ERROR_SUCCESS;
  }
  if (!HasBootSignature(sector)) return winerror::ERROR_INVALID_DATA;

  // One protective slot makes the GPT decide alone; the other MBR slots are then ignored, even
  // when the GPT proves unusable.
  for (int index = 0; index < 4; ++index) {
    if (MbrEntryAt(sector, index).Type != kMbrProtectiveType) continue;
    std::uint32_t error = winerror::ERROR_SUCCESS;
    if (ReadGptPartitions(read, diskSize, partitions, error)) {
      if (error != winerror::ERROR_SUCCESS) partitions.clear();
      return error;
    }
    return winerror::ERROR_INVALID_DATA;
  }
  for (int index = 0; index < 4; ++index) {
    const TMbrEntry entry = MbrEntryAt(sector, index);
    if (entry.Type == 0) continue;
    if (IsMbrExtendedType(entry.Type)) {
      if (const auto error = ReadLogicalPartitions(read, diskSize, entry.FirstSector, partitions);
          error != winerror::ERROR_SUCCESS) {
        partitions.clear();
        return error;
      }
      continue;
    }
    AddPartitionInsideDisk(partitions, {index + 1, 0, 0, entry.Type, {}}, entry.FirstSector, entry.Sectors,
                           kMbrSectorBytes, diskSize);
  }
  // An extended partition in slot 2 can add 5 and 6 before slot 3 adds 3.
  std::sort(partitions.begin(), partitions.end(),
            [](const TDiskPartition& a, const TDiskPartition& b) { return a.Number < b.Number; });
  return winerror::ERROR_SUCCESS;
}

}  // namespace qel::platform
