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

// One file entry of the file dictionary; its parent is the list it is in.
// The size of alternate streams is 0 for nearly every file, so it is kept
// beside the entry only when it is something else than 0 or "not known".
struct TPackedFileEntry {
  enum class TStreamsSize : std::uint16_t { Zero = 0, Unknown = 1, Separate = 2 };

  std::int64_t Size = 0;
  std::int64_t SizeOnDisk = 0;
  std::uint64_t CreationDate = 0;
  std::uint64_t LastChangeDate = 0;
  std::uint64_t LastAccessDate = 0;
  std::uint32_t Attributes = 0;
  TMftNameArena::TRef Name = 0;
  std::uint32_t RecordLow = 0;
  std::int16_t RecordHigh = 0;
  // The number of hard links plus one in the low 14 bits (NTFS allows 1024
  // names per file), the form of the streams size in the upper 2.
  std::uint16_t LinksAndStreams = 0;

  [[nodiscard]] std::int64_t MftRecordNumber() const noexcept { return TPackedRecordNumber{RecordLow, RecordHigh}.Value(); }
  [[nodiscard]] std::int32_t NumberOfHardlinks() const noexcept { return (LinksAndStreams & 0x3FFF) - 1; }
  [[nodiscard]] TStreamsSize StreamsSize() const noexcept { return static_cast<TStreamsSize>(LinksAndStreams >> 14); }
};
static_assert(sizeof(TPackedFileEntry) == 56);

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

// The caller keeps the streams size when the packed entry says Separate.
[[nodiscard]] TPackedFileEntry PackFileEntry(const TMftItemData& entry, TMftNameArena::TRef name) noexcept;
[[nodiscard]] TPackedFileEntry PackFileEntry(const TMftCommonHardlinkData& common, const TMftFileSizeData& sizes,
                                             std::int32_t numberOfHardlinks, TMftNameArena::TRef name) noexcept;
// storedName: where the arena keeps the entry's name; separateStreamsSize:
// the size kept beside a Separate entry (ignored otherwise).
[[nodiscard]] TMftItemView ViewFileEntry(const TPackedFileEntry& packed, std::int64_t parent, const char* storedName,
                                         std::int64_t separateStreamsSize) noexcept;

[[nodiscard]] TPackedFolderEntry PackFolderEntry(const TMftHardlinkData& entry, TMftNameArena::TRef name) noexcept;
// The folder of a file entry's form (its dates, attributes and parent).
[[nodiscard]] TPackedFolderEntry PackFolderEntry(const TPackedFileEntry& entry, std::int64_t parent,
                                                 TMftNameArena::TRef name) noexcept;
[[nodiscard]] TMftHardlinkData UnpackFolderEntry(const TPackedFolderEntry& packed, std::int64_t record,
                                                 const TMftNameArena& names);

}  // namespace qel
