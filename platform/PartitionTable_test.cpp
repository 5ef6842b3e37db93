/*
 * Runs ReadPartitionTable against disks built in memory. TPartitionTestDisk writes table fields at
 * their byte offsets and hands the reader a callback that copies from the same buffer and fails
 * past its end. One test compares number, offset and length of the partitions found; the other
 * checks the error number and that the output list comes back empty. The cases are table rows,
 * each run on a fresh disk.
 */
#include "platform/PartitionTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

using namespace winerror;

// A disk in memory whose tables are written byte by byte.
class TPartitionTestDisk {
 public:
  // The bytes start as zero, so an untouched disk has no boot signature and its entries are empty.
  explicit TPartitionTestDisk(std::size_t bytes) : fBytes(bytes) {}

  // at() throws for a position outside the disk, so a wrong layout in a case fails the test
  // instead of writing elsewhere.
  void PutLittleEndian(std::size_t offset, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) fBytes.at(offset + i) = static_cast<std::byte>(value >> (8 * i));
  }
  void PutText(std::size_t offset, const char* text) {
    for (std::size_t i = 0; text[i]; ++i) fBytes.at(offset + i) = static_cast<std::byte>(text[i]);
  }
  // An MBR entry in the boot record at sector.
  void MbrEntry(std::uint64_t sector, int index, std::uint8_t type, std::uint64_t first, std::uint64_t count) {
    const std::size_t at = sector * 512 + 446 + 16 * static_cast<std::size_t>(index);
    fBytes.at(at + 4) = std::byte{type};
    PutLittleEndian(at + 8, first, 4);
    PutLittleEndian(at + 12, count, 4);
    // The reader stops at a record without the signature, so writing an entry adds it.
    Signature(sector);
  }
  void Signature(std::uint64_t sector) {
    fBytes.at(sector * 512 + 510) = std::byte{0x55};
    fBytes.at(sector * 512 + 511) = std::byte{0xAA};
  }
  // A GPT header in sector 1 with entries of entryBytes from sector 2 on.
  void GptHeader(std::uint64_t count, std::uint64_t entryBytes, std::uint64_t entriesSector = 2) {
    // The protective type in slot 0 sends the reader to the GPT; without it the header in sector 1
    // would not be read.
    MbrEntry(0, 0, 0xEE, 1, static_cast<std::uint32_t>(fBytes.size() / 512 - 1));
    PutText(512, "EFI PART");
    PutLittleEndian(512 + 72, entriesSector, 8);
    PutLittleEndian(512 + 80, count, 4);
    PutLittleEndian(512 + 84, entryBytes, 4);
  }
  // The place is fixed for a table at sector 2 with 128-byte entries, whatever GptHeader was
  // given. One non-zero type byte marks the entry as used; a typeByte of 0 leaves it unused.
  void GptEntry(std::size_t index, std::uint64_t first, std::uint64_t last, std::uint8_t typeByte = 0xA2) {
    const std::size_t at = 1024 + 128 * index;
    fBytes.at(at) = std::byte{typeByte};
    PutLittleEndian(at + 32, first, 8);
    PutLittleEndian(at + 40, last, 8);
  }

  // A negative size stands for the real one; another value claims a disk larger or smaller than
  // its bytes.
  std::uint32_t Read(std::vector<TDiskPartition>& partitions, std::int64_t size = -1) const {
    const auto reader = [this](std::int64_t offset, std::span<std::byte> buffer) -> std::uint32_t {
      // ReadPartitionTable does not produce ERROR_HANDLE_EOF itself, so seeing it shows that a
      // read's error was passed on.
      if (offset < 0 || static_cast<std::size_t>(offset) + buffer.size() > fBytes.size()) return ERROR_HANDLE_EOF;
      std::memcpy(buffer.data(), fBytes.data() + offset, buffer.size());
      return ERROR_SUCCESS;
    };
    return ReadPartitionTable(reader, size < 0 ? static_cast<std::int64_t>(fBytes.size()) : size, partitions);
  }

 private:
  std::vector<std::byte> fBytes;
};

struct TPartitionPlace {
  int Number;
  std::int64_t Offset;
  std::int64_t Length;
  friend bool operator==(const TPartitionPlace&, const TPartitionPlace&) = default;
};

// Lets a failed comparison print places: logical partition 5 with 40 sectors at 302 shows as
// #5@154624+20480.
std::ostream& operator<<(std::ostream& out, const TPartitionPlace& place) {
  return out << "#" << place.Number << "@" << place.Offset << "+" << place.Length;
}

// Keeps the order, so comparing the result also checks the sorting.
std::vector<TPartitionPlace> Places(const std::vector<TDiskPartition>& partitions) {
  std::vector<TPartitionPlace> places;
  for (const auto& partition : partitions) places.push_back({partition.Number, partition.Offset, partition.Length});
  return places;
}

constexpr std::size_t kTestDiskBytes = 1024 * 512;

TEST(PartitionTable, ReadsTheLayoutsOfDisks) {
  struct Case {
    const char* Name;
    void (*Write)(TPartitionTestDisk&);
    std::vector<TPartitionPlace> Expected;
  };
  // The last row writes no boot signature, which shows that the NTFS text is tested before it.
  const std::vector<Case> cases = {
      {"two primary partitions, an empty slot between them",
       [](TPartitionTestDisk& d) {
         d.MbrEntry(0, 0, 0x07, 64, 100);
         d.MbrEntry(0, 2, 0x83, 200, 50);
       },
       {{1, 64 * 512, 100 * 512}, {3, 200 * 512, 50 * 512}}},
      {"an entry that reaches beyond the disk is left out",
       [](TPartitionTestDisk& d) {
         d.MbrEntry(0, 0, 0x07, 64, 100);
         // On 1024 sectors, 100 from 1000 do not fit; the next entry starts beyond the disk, and
         // the last has no sectors.
         d.MbrEntry(0, 1, 0x07, 1000, 100);
         d.MbrEntry(0, 2, 0x07, 0xFFFFFFFF, 0xFFFFFFFF);
         d.MbrEntry(0, 3, 0x07, 300, 0);
       },
       {{1, 64 * 512, 100 * 512}}},
      {"logical partitions of an extended partition are numbered from 5",
       [](TPartitionTestDisk& d) {
         d.MbrEntry(0, 0, 0x07, 64, 100);
         d.MbrEntry(0, 1, 0x05, 300, 500);
         d.MbrEntry(300, 0, 0x07, 2, 40);   // logical 5 at 302
         d.MbrEntry(300, 1, 0x05, 100, 60);  // next record at 300 + 100
         d.MbrEntry(400, 0, 0x83, 4, 30);   // logical 6 at 404
       },
       {{1, 64 * 512, 100 * 512}, {5, 302 * 512, 40 * 512}, {6, 404 * 512, 30 * 512}}},
      {"a chain of logical records that points back ends",
       [](TPartitionTestDisk& d) {
         d.MbrEntry(0, 0, 0x05, 300, 500);
         d.MbrEntry(300, 0, 0x07, 2, 40);
         d.MbrEntry(300, 1, 0x05, 0, 60);  // itself again
       },
       {{5, 302 * 512, 40 * 512}}},
      {"a GPT behind the protective MBR, unused entries skipped",
       [](TPartitionTestDisk& d) {
         // Slot 1 is left zero and slot 3 gets a zero type, so the numbers found are 1 and 3.
         d.GptHeader(4, 128);
         d.GptEntry(0, 34, 133);
         d.GptEntry(2, 200, 299);
         d.GptEntry(3, 0, 0, 0);
       },
       {{1, 34 * 512, 100 * 512}, {3, 200 * 512, 100 * 512}}},
      {"GPT entries that end before they start or beyond the disk are left out",
       [](TPartitionTestDisk& d) {
         d.GptHeader(3, 128);
         // One entry runs backwards, one ends beyond sector 1023, and one has the same first and
         // last sector, which makes a partition of 512 bytes.
         d.GptEntry(0, 300, 200);
         d.GptEntry(1, 900, 5000);
         d.GptEntry(2, 40, 40);
       },
       {{3, 40 * 512, 512}}},
      {"a disk that is one NTFS volume",
       [](TPartitionTestDisk& d) { d.PutText(3, "NTFS    "); },
       {{1, 0, static_cast<std::int64_t>(kTestDiskBytes)}}},
  };
  for (const auto& c : cases) {
    TPartitionTestDisk disk(kTestDiskBytes);
    c.Write(disk);
    std::vector<TDiskPartition> partitions;
    EXPECT_EQ(disk.Read(partitions), ERROR_SUCCESS) << c.Name;
    EXPECT_EQ(Places(partitions), c.Expected) << c.Name;
  }
}

TEST(PartitionTable, RejectsDisksWithoutAUsableTable) {
  struct Case {
    const char* Name;
    void (*Write)(TPartitionTestDisk&);
    std::int64_t Size;
    std::uint32_t Error;
  };
  // The rows with a GPT header meet different limits: 2^30 entries exceed the count limit before
  // memory is taken, 16 bytes fall below the least entry size, 128 entries of 128 bytes need 32
  // sectors where 4 are left from 1020, and the huge sector is refused before it is multiplied.
  const std::vector<Case> cases = {
      {"no boot signature", [](TPartitionTestDisk&) {}, -1, ERROR_INVALID_DATA},
      {"smaller than one sector", [](TPartitionTestDisk&) {}, 100, ERROR_INVALID_DATA},
      {"protective MBR without a GPT header", [](TPartitionTestDisk& d) { d.MbrEntry(0, 0, 0xEE, 1, 100); }, -1,
       ERROR_INVALID_DATA},
      {"GPT with more entries than any disk has", [](TPartitionTestDisk& d) { d.GptHeader(1u << 30, 128); }, -1,
       ERROR_INVALID_DATA},
      {"GPT entries smaller than an entry", [](TPartitionTestDisk& d) { d.GptHeader(4, 16); }, -1,
       ERROR_INVALID_DATA},
      {"GPT entry table beyond the disk", [](TPartitionTestDisk& d) { d.GptHeader(128, 128, 1020); }, -1,
       ERROR_INVALID_DATA},
      {"GPT entry table at a huge sector", [](TPartitionTestDisk& d) { d.GptHeader(4, 128, ~0ull >> 1); }, -1,
       ERROR_INVALID_DATA},
      // The reader fails for bytes beyond what it holds: the table's size is
      // believed only as far as the disk size given.
      {"disk size larger than the bytes behind it",
       [](TPartitionTestDisk& d) {
         // Sector 2000 lies inside the claimed 4096 sectors but beyond the 1024 held, so reading
         // the first logical record fails.
         d.MbrEntry(0, 0, 0x05, 2000, 10);
       },
       4096 * 512, ERROR_HANDLE_EOF},
  };
  for (const auto& c : cases) {
    TPartitionTestDisk disk(kTestDiskBytes);
    c.Write(disk);
    // Starts with a leftover entry, so an empty list proves that the call cleared it.
    std::vector<TDiskPartition> partitions{{9, 0, 1, 7, {}}};
    EXPECT_EQ(disk.Read(partitions, c.Size), c.Error) << c.Name;
    EXPECT_TRUE(partitions.empty()) << c.Name;
  }
}

}  // namespace
}  // namespace qel::platform
