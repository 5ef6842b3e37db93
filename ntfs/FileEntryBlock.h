#pragma once
// A fixed-size block of the file dictionary's entries in the order they were
// added. The parent of each entry is kept in arrays beside the packed entries
// rather than in them: the packed entry stays as the name tests read it, and
// a scan that restricts by folder reads the parents alone. Blocks are shared
// immutably with snapshots; the dictionary copies a shared block before it
// changes an entry of it.

#include <algorithm>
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
  // What the entries that need it keep beside them, by offset (ascending).
  std::vector<std::pair<std::uint32_t, TFileEntryExtras>> Extras;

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

  [[nodiscard]] const TFileEntryExtras& ExtrasOf(std::uint32_t offset) const noexcept {
    static const TFileEntryExtras kNoExtras;
    if (!Entries[offset].NeedsExtras()) return kNoExtras;
    const auto found = FindExtras(offset);
    return found != Extras.end() && found->first == offset ? found->second : kNoExtras;
  }
  // Keeps the extras when the entry at the offset needs them, drops them otherwise.
  void SetExtras(std::uint32_t offset, const TFileEntryExtras& extras) {
    auto found = FindExtras(offset);
    const bool present = found != Extras.end() && found->first == offset;
    if (!Entries[offset].NeedsExtras()) {
      if (present) Extras.erase(found);
    } else if (present) {
      found->second = extras;
    } else {
      Extras.emplace(found, offset, extras);
    }
  }

 private:
  using TExtrasList = std::vector<std::pair<std::uint32_t, TFileEntryExtras>>;
  [[nodiscard]] TExtrasList::const_iterator FindExtras(std::uint32_t offset) const noexcept {
    return std::lower_bound(Extras.begin(), Extras.end(), offset,
                            [](const auto& pair, std::uint32_t at) { return pair.first < at; });
  }
  [[nodiscard]] TExtrasList::iterator FindExtras(std::uint32_t offset) noexcept {
    return std::lower_bound(Extras.begin(), Extras.end(), offset,
                            [](const auto& pair, std::uint32_t at) { return pair.first < at; });
  }
};

}  // namespace qel
