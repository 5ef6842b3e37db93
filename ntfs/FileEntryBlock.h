#pragma once
// A fixed-size block of the file dictionary's entries in the order they were
// added. The parent of each entry is kept in an array beside the packed
// entries rather than in them: the packed entry stays as the name tests read
// it, and a scan that restricts by folder reads the parents alone. Blocks are shared
// immutably with snapshots; the dictionary copies a shared block before it
// changes an entry of it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "ntfs/PackedMftEntries.h"

namespace qel {

// Values by offset in the block, ascending.
class TFileEntryValueList {
 public:
  [[nodiscard]] std::int64_t Find(std::uint32_t offset) const noexcept {
    const auto at = Position(offset);
    return at < fOffsets.size() && fOffsets[at] == offset ? fValues[at] : 0;
  }
  void Set(std::uint32_t offset, bool kept, std::int64_t value) {
    const auto at = Position(offset);
    const bool present = at < fOffsets.size() && fOffsets[at] == offset;
    const auto where = static_cast<std::ptrdiff_t>(at);
    if (present && kept) {
      fValues[at] = value;
    } else if (present) {
      fOffsets.erase(fOffsets.begin() + where);
      fValues.erase(fValues.begin() + where);
    } else if (kept) {
      fOffsets.insert(fOffsets.begin() + where, static_cast<std::uint16_t>(offset));
      fValues.insert(fValues.begin() + where, value);
    }
  }
  [[nodiscard]] bool Empty() const noexcept { return fOffsets.empty(); }
  void ShrinkToFit() {
    fOffsets.shrink_to_fit();
    fValues.shrink_to_fit();
  }

 private:
  [[nodiscard]] std::size_t Position(std::uint32_t offset) const noexcept {
    // Appends come in ascending order: the end is the common answer.
    if (fOffsets.empty() || fOffsets.back() < offset) return fOffsets.size();
    return static_cast<std::size_t>(std::lower_bound(fOffsets.begin(), fOffsets.end(), offset) - fOffsets.begin());
  }

  std::vector<std::uint16_t> fOffsets;
  std::vector<std::int64_t> fValues;
};

struct TFileEntryBlock {
  static constexpr std::uint32_t kEntries = 4096;
  static_assert(kEntries <= 65536, "offsets are kept in 16 bits");
  // A parent whose record number is kept in Parents instead.
  static constexpr std::uint32_t kParentBeside = std::numeric_limits<std::uint32_t>::max();

  std::array<TPackedFileEntry, kEntries> Entries;
  // The parent's record number when below kParentBeside (as nearly all are).
  std::array<std::uint32_t, kEntries> ParentLow{};
  // One bit per entry: removed (or moved away).
  std::array<std::uint64_t, kEntries / 64> Dead{};
  // The values kept beside the entries, one list per kind, so that an entry
  // pays only for what it keeps beside (10 bytes a value).
  TFileEntryValueList Parents;
  TFileEntryValueList StreamsSizes;
  TFileEntryValueList SizesOnDisk;
  TFileEntryValueList LastAccessDates;
  TFileEntryValueList Sizes;
  TFileEntryValueList RecordNumbers;
  TFileEntryValueList AttributeBits;
  TFileEntryValueList Hardlinks;

  [[nodiscard]] std::int64_t Parent(std::uint32_t offset) const noexcept {
    const auto low = ParentLow[offset];
    return low != kParentBeside ? std::int64_t{low} : Parents.Find(offset);
  }
  void SetParent(std::uint32_t offset, std::int64_t parent) {
    const bool beside = parent < 0 || parent >= std::int64_t{kParentBeside};
    ParentLow[offset] = beside ? kParentBeside : static_cast<std::uint32_t>(parent);
    // A parent that was kept beside and is no more leaves the list.
    if (beside || !Parents.Empty()) Parents.Set(offset, beside, parent);
  }
  [[nodiscard]] bool IsDead(std::uint32_t offset) const noexcept { return (Dead[offset / 64] >> (offset % 64) & 1) != 0; }
  void MarkDead(std::uint32_t offset) noexcept { Dead[offset / 64] |= std::uint64_t{1} << (offset % 64); }

  [[nodiscard]] TFileEntryExtras ExtrasOf(std::uint32_t offset) const noexcept {
    const auto& packed = Entries[offset];
    TFileEntryExtras extras;
    if (!packed.NeedsExtras()) return extras;
    if (packed.StreamsSize() == TPackedFileEntry::TStreamsSize::Separate) extras.StreamsSize = StreamsSizes.Find(offset);
    if (packed.SizeOnDiskForm() == TPackedFileEntry::TSizeOnDisk::Separate) extras.SizeOnDisk = SizesOnDisk.Find(offset);
    if (packed.SeparateLastAccess()) extras.LastAccessDate = static_cast<std::uint64_t>(LastAccessDates.Find(offset));
    if (packed.SizeForm() == TPackedFileEntry::TSize::Separate) extras.Size = Sizes.Find(offset);
    if (packed.SeparateRecordNumber()) extras.RecordNumber = RecordNumbers.Find(offset);
    if (packed.SeparateAttributes()) extras.Attributes = static_cast<std::uint32_t>(AttributeBits.Find(offset));
    if (packed.SeparateHardlinks()) extras.NumberOfHardlinks = static_cast<std::int32_t>(Hardlinks.Find(offset));
    return extras;
  }
  // Keeps the values the entry at the offset needs beside it, drops the others.
  void SetExtras(std::uint32_t offset, const TFileEntryExtras& extras) {
    const auto& packed = Entries[offset];
    StreamsSizes.Set(offset, packed.StreamsSize() == TPackedFileEntry::TStreamsSize::Separate, extras.StreamsSize);
    SizesOnDisk.Set(offset, packed.SizeOnDiskForm() == TPackedFileEntry::TSizeOnDisk::Separate, extras.SizeOnDisk);
    LastAccessDates.Set(offset, packed.SeparateLastAccess(), static_cast<std::int64_t>(extras.LastAccessDate));
    Sizes.Set(offset, packed.SizeForm() == TPackedFileEntry::TSize::Separate, extras.Size);
    RecordNumbers.Set(offset, packed.SeparateRecordNumber(), extras.RecordNumber);
    AttributeBits.Set(offset, packed.SeparateAttributes(), extras.Attributes);
    Hardlinks.Set(offset, packed.SeparateHardlinks(), extras.NumberOfHardlinks);
  }
  // Once the block is full its lists grow no more.
  void Seal() {
    for (auto* list : {&Parents, &StreamsSizes, &SizesOnDisk, &LastAccessDates, &Sizes, &RecordNumbers, &AttributeBits,
                       &Hardlinks})
      list->ShrinkToFit();
  }
};

}  // namespace qel
