#pragma once
// The compact forms in which the index dictionaries keep their entries, and
// the view that reading hands out: record numbers in 48 bits, the name as a
// reference into the dictionary's name arena.

#include <cstdint>
#include <string_view>

#include "ntfs/MftItemData.h"
#include "ntfs/MftNameArena.h"

namespace qel {

// A signed 48-bit record number (-1 and the virtual roots' numbers included).
struct TPackedRecordNumber {
  std::uint32_t Low = 0;
  std::int16_t High = 0;

  static TPackedRecordNumber From(std::int64_t number) noexcept {
    return {static_cast<std::uint32_t>(number), static_cast<std::int16_t>(number >> 32)};
  }
  [[nodiscard]] std::int64_t Value() const noexcept {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(High)) << 32 | Low);
  }
};

// What goes with a packed file entry: its record number and attributes
// always (a block of entries keeps them in the entry as a difference from its
// base and a code into its palette, see TFileEntryBlock), and the values the
// entry keeps beside it when they are not the common ones (see
// TPackedFileEntry); those fields are 0 otherwise.
struct TFileEntryExtras {
  std::int64_t StreamsSize = 0;
  std::int64_t SizeOnDisk = 0;
  std::uint64_t LastAccessDate = 0;
  std::uint64_t CreationDate = 0;
  std::int64_t Size = 0;
  std::int64_t RecordNumber = 0;
  std::uint32_t Attributes = 0;
  std::int32_t NumberOfHardlinks = 0;

  friend bool operator==(const TFileEntryExtras&, const TFileEntryExtras&) = default;
};

// One file entry of the file dictionary in 28 bytes, aligned to 4; its
// parent is kept beside it. Most values are nearly always small or one of a
// few forms, so the entry keeps the small value or the form, and the value
// goes beside it (TFileEntryExtras) for the rest: the size (below 4 GiB or
// "not known"), the number of hard links (below 14), the size of alternate
// streams (0 or "not known"), the size on disk (0, the size, or the size
// rounded up to 4 KiB clusters), the creation date and the last access date
// (see TDateForm). The record number and the attributes take the block's
// forms (RecordDelta and the high bits of Forms), which only a block reads.
struct TPackedFileEntry {
  // How the entry keeps its creation and last access dates beside the last
  // change date, which it always keeps whole. The forms follow what file
  // systems hold: a file written once has all three dates within moments of
  // each other, or its access date equal to its creation date; a file from a
  // package or an archive has no creation date or its creation date at the
  // change date, and an access date anywhere. Differences are in 100 ns
  // ticks, modulo 2^64, so that every form reads back exactly what was put.
  enum class TDateForm : std::uint8_t {
    // The creation date below 2^61 in the word; the access date that of the
    // last change, or beside (kAccessBeside).
    CreationInline = 0,
    // The creation date beside; the access date as with CreationInline.
    CreationBeside = 1,
    // No creation date (0); the access date a 61-bit difference.
    NoCreation = 2,
    // The creation date that of the last change; the access date a 61-bit
    // difference.
    CreationAtChange = 3,
    // The creation date that of the last access, a 61-bit difference.
    CreationAtAccess = 4,
    // The creation date a 30-bit difference, the access date a 31-bit one.
    NearChange = 5,
  };
  static constexpr unsigned kDateFormShift = 61;
  static constexpr std::uint64_t kDatePayload = (std::uint64_t{1} << kDateFormShift) - 1;
  static constexpr unsigned kNearAccessBits = 31;
  static constexpr unsigned kNearCreationBits = kDateFormShift - kNearAccessBits;

  enum class TStreamsSize : std::uint16_t { Zero = 0, Unknown = 1, Separate = 2 };
  enum class TSizeOnDisk : std::uint16_t { Zero = 0, Size = 1, Clusters = 2, Separate = 3 };
  enum class TSize : std::uint16_t { Low = 0, Unknown = 1, Separate = 2 };
  static constexpr std::int64_t kClusterSize = 4096;
  // The number of hard links plus one in the low 4 bits; this value says
  // that the number is kept beside.
  static constexpr std::uint16_t kLinksBeside = 0xF;
  static constexpr std::uint16_t kAccessBeside = 1u << 8;
  static constexpr std::uint16_t kRecordBeside = 1u << 11;
  static constexpr unsigned kAttributeCodeShift = 12;
  // The attribute code that says the attributes are kept beside.
  static constexpr std::uint16_t kAttributesBeside = 0xF;

  // The dates in 32-bit halves, low first, so that the entry needs no
  // 8-byte alignment: the word of the creation and access dates (the form in
  // its top 3 bits, see TDateForm) and the last change date.
  std::uint32_t DatesLow = 0;
  std::uint32_t DatesHigh = 0;
  std::uint32_t LastChangeLow = 0;
  std::uint32_t LastChangeHigh = 0;
  std::uint32_t SizeLow = 0;
  TMftNameArena::TRef Name = 0;
  // The record number less the block's base, unless kept beside.
  std::uint16_t RecordDelta = 0;
  // Bits 0-3 the hard links, 4-5 the streams size's form, 6-7 the size on
  // disk's form, 8 the last access date beside, 9-10 the size's form; in a
  // block, 11 the record number beside and 12-15 the attributes' code.
  std::uint16_t Forms = 0;

  [[nodiscard]] std::uint64_t LastChangeDate() const noexcept {
    return std::uint64_t{LastChangeHigh} << 32 | LastChangeLow;
  }
  [[nodiscard]] std::uint64_t DatesWord() const noexcept { return std::uint64_t{DatesHigh} << 32 | DatesLow; }
  [[nodiscard]] TDateForm DateForm() const noexcept { return static_cast<TDateForm>(DatesWord() >> kDateFormShift); }
  // The dates, with what goes with the entry (read only when the form says
  // that the date is kept beside).
  [[nodiscard]] std::uint64_t CreationDate(const TFileEntryExtras& extras) const noexcept;
  [[nodiscard]] std::uint64_t LastAccessDate(const TFileEntryExtras& extras) const noexcept;
  // Chooses the dates' form; a date that fits none goes to extras whole.
  // Sets or clears kAccessBeside in Forms, so it comes after Forms is set.
  void SetDates(std::uint64_t creation, std::uint64_t lastChange, std::uint64_t lastAccess,
                TFileEntryExtras& extras) noexcept;

  [[nodiscard]] TStreamsSize StreamsSize() const noexcept { return static_cast<TStreamsSize>(Forms >> 4 & 3); }
  [[nodiscard]] TSizeOnDisk SizeOnDiskForm() const noexcept { return static_cast<TSizeOnDisk>(Forms >> 6 & 3); }
  [[nodiscard]] bool SeparateLastAccess() const noexcept { return (Forms & kAccessBeside) != 0; }
  [[nodiscard]] TSize SizeForm() const noexcept { return static_cast<TSize>(Forms >> 9 & 3); }
  [[nodiscard]] bool SeparateHardlinks() const noexcept { return (Forms & 0xF) == kLinksBeside; }
  // Whether some value other than the record number and the attributes is
  // kept beside the entry.
  [[nodiscard]] bool NeedsExtras() const noexcept {
    return StreamsSize() == TStreamsSize::Separate || SizeOnDiskForm() == TSizeOnDisk::Separate ||
           SeparateLastAccess() || SeparateCreation() || SizeForm() == TSize::Separate || SeparateHardlinks();
  }
  [[nodiscard]] bool SeparateCreation() const noexcept { return DateForm() == TDateForm::CreationBeside; }

  // The block's forms of the record number and the attributes.
  [[nodiscard]] bool SeparateRecordNumber() const noexcept { return (Forms & kRecordBeside) != 0; }
  [[nodiscard]] std::uint16_t AttributeCode() const noexcept {
    return static_cast<std::uint16_t>(Forms >> kAttributeCodeShift);
  }
  void SetBlockForms(bool recordBeside, std::uint16_t attributeCode) noexcept {
    Forms = static_cast<std::uint16_t>((Forms & (kRecordBeside - 1)) | (recordBeside ? kRecordBeside : 0) |
                                       attributeCode << kAttributeCodeShift);
  }

  // The values, with what goes with the entry (read only for the values
  // whose form says so).
  [[nodiscard]] std::int64_t Size(const TFileEntryExtras& extras) const noexcept {
    const auto form = SizeForm();
    return form == TSize::Low ? std::int64_t{SizeLow} : form == TSize::Unknown ? TMftFileSizeData::kUnknownSize : extras.Size;
  }
  [[nodiscard]] std::int64_t MftRecordNumber(const TFileEntryExtras& extras) const noexcept {
    return extras.RecordNumber;
  }
  [[nodiscard]] std::uint32_t Attributes(const TFileEntryExtras& extras) const noexcept { return extras.Attributes; }
  [[nodiscard]] std::int32_t NumberOfHardlinks(const TFileEntryExtras& extras) const noexcept {
    return SeparateHardlinks() ? extras.NumberOfHardlinks : (Forms & 0xF) - 1;
  }
  // Replaces the attributes.
  void SetAttributes(std::uint32_t attributes, TFileEntryExtras& extras) noexcept {
    extras.Attributes = attributes;
  }
};
static_assert(sizeof(TPackedFileEntry) == 28 && alignof(TPackedFileEntry) == 4);

// One folder of the folder dictionary; its record number is the key. The
// last access date is that of the last change or of the creation, as folders
// nearly always have it, unless the dictionary keeps it beside.
struct TPackedFolderEntry {
  static constexpr std::uint16_t kAccessBeside = 1;
  static constexpr std::uint16_t kAccessAtCreation = 2;

  std::uint64_t CreationDate = 0;
  std::uint64_t LastChangeDate = 0;
  std::uint32_t Attributes = 0;
  TMftNameArena::TRef Name = 0;
  std::uint32_t ParentLow = 0;
  std::int16_t ParentHigh = 0;
  std::uint16_t Forms = 0;

  [[nodiscard]] std::int64_t ParentFRN() const noexcept { return TPackedRecordNumber{ParentLow, ParentHigh}.Value(); }
  [[nodiscard]] bool SeparateLastAccess() const noexcept { return (Forms & kAccessBeside) != 0; }
  // beside: the date kept beside (read only when SeparateLastAccess).
  [[nodiscard]] std::uint64_t LastAccessDate(std::uint64_t beside) const noexcept {
    return SeparateLastAccess() ? beside : (Forms & kAccessAtCreation) != 0 ? CreationDate : LastChangeDate;
  }
};
static_assert(sizeof(TPackedFolderEntry) == 32);

// An index entry as reading hands it out, without copying its name.
struct TMftItemView {
  TMftFileSizeData MftFileSizeData;
  std::int32_t NumberOfHardlinks = 0;
  TMftCommonHardlinkData MftCommonHardlinkData;
  std::int64_t ParentFRN = -1;
  bool DOSName = false;
  std::string_view Name;

  [[nodiscard]] TMftItemData ToItemData() const;
};

// extras: what the caller keeps beside the entry when NeedsExtras.
[[nodiscard]] TPackedFileEntry PackFileEntry(const TMftItemData& entry, TMftNameArena::TRef name,
                                             TFileEntryExtras& extras) noexcept;
[[nodiscard]] TPackedFileEntry PackFileEntry(const TMftCommonHardlinkData& common, const TMftFileSizeData& sizes,
                                             std::int32_t numberOfHardlinks, TMftNameArena::TRef name,
                                             TFileEntryExtras& extras) noexcept;
// storedName: where the arena keeps the entry's name; extras: what is kept
// beside the entry (read only for the values whose form says so).
[[nodiscard]] TMftItemView ViewFileEntry(const TPackedFileEntry& packed, std::int64_t parent, const char* storedName,
                                         const TFileEntryExtras& extras) noexcept;

// lastAccess: the date the caller keeps beside when SeparateLastAccess.
[[nodiscard]] TPackedFolderEntry PackFolderEntry(const TMftHardlinkData& entry, TMftNameArena::TRef name,
                                                 std::uint64_t& lastAccess) noexcept;
// The folder of a file entry's form (its dates, attributes and parent).
[[nodiscard]] TPackedFolderEntry PackFolderEntry(const TPackedFileEntry& entry, const TFileEntryExtras& extras,
                                                 std::int64_t parent, TMftNameArena::TRef name,
                                                 std::uint64_t& lastAccess) noexcept;
// lastAccess: what is kept beside (read only when SeparateLastAccess).
[[nodiscard]] TMftHardlinkData UnpackFolderEntry(const TPackedFolderEntry& packed, std::int64_t record,
                                                 const TMftNameArena& names, std::uint64_t lastAccess);

}  // namespace qel
