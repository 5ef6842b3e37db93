#pragma once
// A fixed-size block of the file dictionary's entries in the order they were
// added. The parent of each entry is kept in an array beside the packed
// entries rather than in them: the packed entry stays as the name tests read
// it, and a scan that restricts by folder reads the parents alone. Blocks are shared
// immutably with snapshots; the dictionary copies a shared block before it
// changes an entry of it.
// Entries are added in the order of the table, so the record numbers of a
// block lie close above its first one: an entry keeps its number as a 16-bit
// difference from that base. The attributes of a block's entries are mostly
// a few values: an entry keeps a code into the block's palette of them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "ntfs/PackedMftEntries.h"

namespace qel {

// Values by offset in the block: a list of the offsets that keep one,
// ascending, beside their values while few do (10 bytes a value); once most
// offsets keep one, a value for every offset (8 bytes an offset, 0 where none
// is kept), which costs less than the list and needs no search.
class TFileEntryValueList {
 public:
  // The offsets of a block.
  static constexpr std::uint32_t kCapacity = 4096;
  // The number of values from which every offset gets one.
  static constexpr std::size_t kDenseFrom =
      kCapacity * sizeof(std::int64_t) / (sizeof(std::int64_t) + sizeof(std::uint16_t));

  [[nodiscard]] std::int64_t Find(std::uint32_t offset) const noexcept {
    if (!fDense.empty()) return fDense[offset];
    const auto at = Position(offset);
    return at < fOffsets.size() && fOffsets[at] == offset ? fValues[at] : 0;
  }
  void Set(std::uint32_t offset, bool kept, std::int64_t value) {
    if (!fDense.empty()) {
      fDense[offset] = kept ? value : 0;
      return;
    }
    // Nothing to keep where nothing is kept: the common case, without a search.
    if (!kept && (fOffsets.empty() || fOffsets.back() < offset)) return;
    Change(offset, kept, value);
  }
  [[nodiscard]] bool Empty() const noexcept { return fOffsets.empty() && fDense.empty(); }
  void ShrinkToFit() {
    fOffsets.shrink_to_fit();
    fValues.shrink_to_fit();
  }
  // The bytes the values take on the heap.
  [[nodiscard]] std::size_t HeapBytes() const noexcept {
    return fOffsets.capacity() * sizeof(std::uint16_t) + fValues.capacity() * sizeof(std::int64_t) +
           fDense.capacity() * sizeof(std::int64_t);
  }

 private:
  // Out of line, so that the common case of Set stays small enough to inline.
  void Change(std::uint32_t offset, bool kept, std::int64_t value);
  void MakeDense();
  [[nodiscard]] std::size_t Position(std::uint32_t offset) const noexcept {
    // Appends come in ascending order: the end is the common answer.
    if (fOffsets.empty() || fOffsets.back() < offset) return fOffsets.size();
    return static_cast<std::size_t>(std::lower_bound(fOffsets.begin(), fOffsets.end(), offset) - fOffsets.begin());
  }

  std::vector<std::uint16_t> fOffsets;
  std::vector<std::int64_t> fValues;
  // Empty, or a value for every offset.
  std::vector<std::int64_t> fDense;
};

struct TFileEntryBlock {
  static constexpr std::uint32_t kEntries = TFileEntryValueList::kCapacity;
  static_assert(kEntries <= 65536, "offsets are kept in 16 bits");
  // A parent whose record number is kept in Parents instead.
  static constexpr std::uint32_t kParentBeside = std::numeric_limits<std::uint32_t>::max();

  // The number of attribute values a block names by code; the code past
  // them says that the value is kept beside.
  static constexpr std::size_t kPaletteSize = TPackedFileEntry::kAttributesBeside;
  static constexpr std::uint64_t kMaxRecordDelta = std::numeric_limits<std::uint16_t>::max();

  std::array<TPackedFileEntry, kEntries> Entries;
  // The parent's record number when below kParentBeside (as nearly all are).
  std::array<std::uint32_t, kEntries> ParentLow{};
  // One bit per entry: removed (or moved away).
  std::array<std::uint64_t, kEntries / 64> Dead{};
  // The values kept beside the entries, one list per kind, so that an entry
  // pays only for what it keeps beside (at most 10 bytes a value).
  TFileEntryValueList Parents;
  TFileEntryValueList StreamsSizes;
  TFileEntryValueList SizesOnDisk;
  TFileEntryValueList LastAccessDates;
  TFileEntryValueList CreationDates;
  TFileEntryValueList Sizes;
  TFileEntryValueList RecordNumbers;
  TFileEntryValueList AttributeBits;
  TFileEntryValueList Hardlinks;
  // What the entries' record numbers count from: the owner sets it to the
  // first entry's number before it puts that entry.
  std::int64_t RecordBase = 0;
  // The attribute values in the order first met; PaletteUsed of them are set.
  std::array<std::uint32_t, kPaletteSize> AttributePalette{};
  std::uint32_t PaletteUsed = 0;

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

  [[nodiscard]] std::int64_t RecordNumber(std::uint32_t offset) const noexcept {
    const auto& packed = Entries[offset];
    // Unsigned, so that any base and number wrap back to themselves.
    return packed.SeparateRecordNumber()
               ? RecordNumbers.Find(offset)
               : static_cast<std::int64_t>(static_cast<std::uint64_t>(RecordBase) + packed.RecordDelta);
  }
  [[nodiscard]] std::uint32_t Attributes(std::uint32_t offset) const noexcept {
    const auto code = Entries[offset].AttributeCode();
    return code == TPackedFileEntry::kAttributesBeside ? static_cast<std::uint32_t>(AttributeBits.Find(offset))
                                                       : AttributePalette[code];
  }

  // What goes with the entry at the offset.
  [[nodiscard]] TFileEntryExtras ExtrasOf(std::uint32_t offset) const noexcept {
    const auto& packed = Entries[offset];
    TFileEntryExtras extras;
    extras.RecordNumber = RecordNumber(offset);
    extras.Attributes = Attributes(offset);
    if (!packed.NeedsExtras()) return extras;
    if (packed.StreamsSize() == TPackedFileEntry::TStreamsSize::Separate) extras.StreamsSize = StreamsSizes.Find(offset);
    if (packed.SizeOnDiskForm() == TPackedFileEntry::TSizeOnDisk::Separate) extras.SizeOnDisk = SizesOnDisk.Find(offset);
    if (packed.SeparateLastAccess()) extras.LastAccessDate = static_cast<std::uint64_t>(LastAccessDates.Find(offset));
    if (packed.SeparateCreation()) extras.CreationDate = static_cast<std::uint64_t>(CreationDates.Find(offset));
    if (packed.SizeForm() == TPackedFileEntry::TSize::Separate) extras.Size = Sizes.Find(offset);
    if (packed.SeparateHardlinks()) extras.NumberOfHardlinks = static_cast<std::int32_t>(Hardlinks.Find(offset));
    return extras;
  }
  // Puts the entry at the offset, with what goes with it, in the block's
  // forms; the values it needs beside it are kept, the others dropped.
  void Put(std::uint32_t offset, TPackedFileEntry packed, const TFileEntryExtras& extras) {
    const auto delta = static_cast<std::uint64_t>(extras.RecordNumber) - static_cast<std::uint64_t>(RecordBase);
    const bool recordBeside = delta > kMaxRecordDelta;
    const auto code = AttributeCode(extras.Attributes);
    packed.RecordDelta = recordBeside ? 0 : static_cast<std::uint16_t>(delta);
    packed.SetBlockForms(recordBeside, code);
    Entries[offset] = packed;
    StreamsSizes.Set(offset, packed.StreamsSize() == TPackedFileEntry::TStreamsSize::Separate, extras.StreamsSize);
    SizesOnDisk.Set(offset, packed.SizeOnDiskForm() == TPackedFileEntry::TSizeOnDisk::Separate, extras.SizeOnDisk);
    LastAccessDates.Set(offset, packed.SeparateLastAccess(), static_cast<std::int64_t>(extras.LastAccessDate));
    CreationDates.Set(offset, packed.SeparateCreation(), static_cast<std::int64_t>(extras.CreationDate));
    Sizes.Set(offset, packed.SizeForm() == TPackedFileEntry::TSize::Separate, extras.Size);
    RecordNumbers.Set(offset, recordBeside, extras.RecordNumber);
    AttributeBits.Set(offset, code == TPackedFileEntry::kAttributesBeside, extras.Attributes);
    Hardlinks.Set(offset, packed.SeparateHardlinks(), extras.NumberOfHardlinks);
  }
  // Once the block is full its lists grow no more.
  void Seal() {
    for (auto* list : {&Parents, &StreamsSizes, &SizesOnDisk, &LastAccessDates, &CreationDates, &Sizes, &RecordNumbers,
                       &AttributeBits, &Hardlinks})
      list->ShrinkToFit();
  }

 private:
  // The attributes' code, adding them to the palette while it has room.
  [[nodiscard]] std::uint16_t AttributeCode(std::uint32_t attributes) noexcept {
    for (std::uint32_t code = 0; code < PaletteUsed; ++code)
      if (AttributePalette[code] == attributes) return static_cast<std::uint16_t>(code);
    if (PaletteUsed == kPaletteSize) return TPackedFileEntry::kAttributesBeside;
    AttributePalette[PaletteUsed] = attributes;
    return static_cast<std::uint16_t>(PaletteUsed++);
  }
};

}  // namespace qel
