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

// What a packed file entry keeps beside it when its values are not the
// common ones (see TPackedFileEntry); the other fields are 0 then.
struct TFileEntryExtras {
  std::int64_t StreamsSize = 0;
  std::int64_t SizeOnDisk = 0;
  std::uint64_t LastAccessDate = 0;

  friend bool operator==(const TFileEntryExtras&, const TFileEntryExtras&) = default;
};

// One file entry of the file dictionary; its parent is kept beside it. Three
// values are nearly always one of a few forms, so the entry keeps only the
// form and the value goes beside it (TFileEntryExtras) for the rest: the
// size of alternate streams (0 or "not known"), the size on disk (0, the
// size, or the size rounded up to 4 KiB clusters) and the last access date
// (that of the last change).
struct TPackedFileEntry {
  enum class TStreamsSize : std::uint16_t { Zero = 0, Unknown = 1, Separate = 2 };
  enum class TSizeOnDisk : std::uint16_t { Zero = 0, Size = 1, Clusters = 2, Separate = 3 };
  static constexpr std::int64_t kClusterSize = 4096;

  std::int64_t Size = 0;
  std::uint64_t CreationDate = 0;
  std::uint64_t LastChangeDate = 0;
  std::uint32_t Attributes = 0;
  TMftNameArena::TRef Name = 0;
  std::uint32_t RecordLow = 0;
  std::int16_t RecordHigh = 0;
  // The number of hard links plus one in the low 11 bits (NTFS allows 1024
  // names per file), then the streams size's form (2 bits), the size on
  // disk's form (2 bits) and whether the last access date is kept beside.
  std::uint16_t Forms = 0;

  [[nodiscard]] std::int64_t MftRecordNumber() const noexcept { return TPackedRecordNumber{RecordLow, RecordHigh}.Value(); }
  [[nodiscard]] std::int32_t NumberOfHardlinks() const noexcept { return (Forms & 0x7FF) - 1; }
  [[nodiscard]] TStreamsSize StreamsSize() const noexcept { return static_cast<TStreamsSize>(Forms >> 11 & 3); }
  [[nodiscard]] TSizeOnDisk SizeOnDiskForm() const noexcept { return static_cast<TSizeOnDisk>(Forms >> 13 & 3); }
  [[nodiscard]] bool SeparateLastAccess() const noexcept { return (Forms >> 15) != 0; }
  // Whether some value is kept beside the entry.
  [[nodiscard]] bool NeedsExtras() const noexcept {
    return StreamsSize() == TStreamsSize::Separate || SizeOnDiskForm() == TSizeOnDisk::Separate || SeparateLastAccess();
  }
};
static_assert(sizeof(TPackedFileEntry) == 40);

// One folder of the folder dictionary; its record number is the key.
struct TPackedFolderEntry {
  std::uint64_t CreationDate = 0;
  std::uint64_t LastChangeDate = 0;
  std::uint64_t LastAccessDate = 0;
  std::uint32_t Attributes = 0;
  TMftNameArena::TRef Name = 0;
  std::uint32_t ParentLow = 0;
  std::int16_t ParentHigh = 0;

  [[nodiscard]] std::int64_t ParentFRN() const noexcept { return TPackedRecordNumber{ParentLow, ParentHigh}.Value(); }
};
static_assert(sizeof(TPackedFolderEntry) == 40);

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

[[nodiscard]] TPackedFolderEntry PackFolderEntry(const TMftHardlinkData& entry, TMftNameArena::TRef name) noexcept;
// The folder of a file entry's form (its dates, attributes and parent).
[[nodiscard]] TPackedFolderEntry PackFolderEntry(const TPackedFileEntry& entry, const TFileEntryExtras& extras,
                                                 std::int64_t parent, TMftNameArena::TRef name) noexcept;
[[nodiscard]] TMftHardlinkData UnpackFolderEntry(const TPackedFolderEntry& packed, std::int64_t record,
                                                 const TMftNameArena& names);

}  // namespace qel
