#pragma once
// A fixed-size block of the file dictionary's entries in the order they were
// added. The parent of each entry is kept in arrays beside the packed entries
// rather than in them: the packed entry stays as the name tests read it, and
// a scan that restricts by folder reads the parents alone. Blocks are shared
// immutably with snapshots; the dictionary copies a shared block before it
// changes an entry of it.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "ntfs/PackedMftEntries.h"

namespace qel {

struct TFileEntryBlock {
  static constexpr std::uint32_t kEntries = 4096;

  std::array<TPackedFileEntry, kEntries> Entries;
  std::array<std::uint32_t, kEntries> ParentLow{};
  std::array<std::int16_t, kEntries> ParentHigh{};
  // One bit per entry: removed (or moved away).
  std::array<std::uint64_t, kEntries / 64> Dead{};
  // The streams sizes of the few entries whose form is Separate, by offset.
  std::vector<std::pair<std::uint32_t, std::int64_t>> StreamsSizes;

  [[nodiscard]] std::int64_t Parent(std::uint32_t offset) const noexcept {
    return TPackedRecordNumber{ParentLow[offset], ParentHigh[offset]}.Value();
  }
  void SetParent(std::uint32_t offset, std::int64_t parent) noexcept {
    const auto packed = TPackedRecordNumber::From(parent);
    ParentLow[offset] = packed.Low;
    ParentHigh[offset] = packed.High;
  }
  [[nodiscard]] bool IsDead(std::uint32_t offset) const noexcept { return (Dead[offset / 64] >> (offset % 64) & 1) != 0; }
  void MarkDead(std::uint32_t offset) noexcept { Dead[offset / 64] |= std::uint64_t{1} << (offset % 64); }

  [[nodiscard]] std::int64_t SeparateStreamsSize(std::uint32_t offset) const noexcept {
    if (Entries[offset].StreamsSize() != TPackedFileEntry::TStreamsSize::Separate) return 0;
    for (const auto& [at, size] : StreamsSizes)
      if (at == offset) return size;
    return 0;
  }
  // Keeps the size when the entry's form is Separate, drops it otherwise.
  void SetStreamsSize(std::uint32_t offset, std::int64_t size) {
    std::erase_if(StreamsSizes, [offset](const auto& pair) { return pair.first == offset; });
    if (Entries[offset].StreamsSize() == TPackedFileEntry::TStreamsSize::Separate) StreamsSizes.emplace_back(offset, size);
  }
};

}  // namespace qel
