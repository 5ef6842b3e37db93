#pragma once
// One entry of the in-memory index (one name of a file or folder with its
// dates, attributes, sizes and parent record), and what the attribute parser
// fills from one file record: the data that all names share once, and every
// name in an array. Times are file times as NTFS stores them (0: none);
// attributes are the Windows attribute bits, where 0x80000000 means "not
// known" and 0x8000 "has alternate data streams".

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "columns/Attributes.h"
#include "core/dates/FileTime.h"
#include "core/files/FileAttributes.h"
#include "ntfs/MftRecord.h"

namespace qel {

class IHierarchicalEnumerator;

namespace file_attribute {
inline constexpr std::uint32_t kDirectory = fileattr::FILE_ATTRIBUTE_DIRECTORY;
inline constexpr std::uint32_t kSparseFile = fileattr::FILE_ATTRIBUTE_SPARSE_FILE;
inline constexpr std::uint32_t kReparsePoint = fileattr::FILE_ATTRIBUTE_REPARSE_POINT;
inline constexpr std::uint32_t kCompressed = fileattr::FILE_ATTRIBUTE_COMPRESSED;
// Bits that the program's attribute word does not name.
inline constexpr std::uint32_t kAlternateStreams = 0x00008000;
inline constexpr std::uint32_t kRecallOnDataAccess = 0x00400000;
inline constexpr std::uint32_t kUnknown = 0x80000000;
// Set in a file name attribute's flags when the record is a folder (it has a
// directory index); the standard attribute word has no such bit.
inline constexpr std::uint32_t kFileNameIsDirectory = 0x10000000;
}  // namespace file_attribute

// Tests and sets attribute bits given as a mask (the file_attribute values).
[[nodiscard]] constexpr bool HasAnyMftAttribute(TAttributes attributes, std::uint32_t mask) noexcept {
  return (attributes.Bits() & mask) != 0;
}
constexpr void IncludeMftAttributes(TAttributes& attributes, std::uint32_t mask) noexcept {
  attributes = TAttributes::FromBits(attributes.Bits() | mask);
}

// The record number of the root folder of every volume.
inline constexpr std::int64_t kRootFolderMftRecordNumber = 5;

struct TMftFileSizeData {
  // Not known (ADSSizeOnDisk of entries made by enumeration).
  static constexpr std::int64_t kUnknownSize = std::numeric_limits<std::int64_t>::min();

  std::int64_t Size = 0;           // bytes of the unnamed data stream
  std::int64_t SizeOnDisk = 0;     // allocated bytes of the unnamed data stream
  std::int64_t ADSSizeOnDisk = 0;  // allocated bytes of all named data streams

  void Reset() noexcept { *this = {}; }
  friend bool operator==(const TMftFileSizeData&, const TMftFileSizeData&) = default;
};

struct TMftCommonHardlinkData {
  TQelFileTime CreationDate;
  TQelFileTime LastChangeDate;
  TQelFileTime LastAccessDate;
  std::int64_t MftRecordNumber = -1;
  TAttributes Attributes = TAttributes::FromBits(file_attribute::kUnknown);

  void Reset() noexcept { *this = {}; }
  friend bool operator==(const TMftCommonHardlinkData&, const TMftCommonHardlinkData&) = default;
};

struct TMftUniqueHardlinkData {
  std::int64_t ParentFRN = -1;
  // The name is an 8.3 name of the DOS namespace only.
  bool DOSName = false;
  std::string Name;

  // DOSName is left as it was.
  void Reset() noexcept {
    ParentFRN = -1;
    Name.clear();
  }
  friend bool operator==(const TMftUniqueHardlinkData&, const TMftUniqueHardlinkData&) = default;
};

struct TMftHardlinkData {
  TMftCommonHardlinkData MftCommonHardlinkData;
  TMftUniqueHardlinkData MftUniqueHardlinkData;

  void Reset() noexcept {
    MftUniqueHardlinkData.Reset();
    MftCommonHardlinkData.Reset();
  }
  friend bool operator==(const TMftHardlinkData&, const TMftHardlinkData&) = default;
};

struct TMftItemData {
  TMftFileSizeData MftFileSizeData;
  // Names the record has; -1 when not known.
  std::int32_t NumberOfHardlinks = 0;
  TMftHardlinkData MftHardlinkData;

  void Reset() noexcept {
    MftHardlinkData.Reset();
    MftFileSizeData.Reset();
    NumberOfHardlinks = 0;
  }
  void Assign(const TMftItemData& source) { *this = source; }
  // Fills the entry from the item an enumerator of any scan target is on:
  // its dates, attributes, name and sizes, under the given record numbers.
  // What enumerators do not tell stays "not known": the size of alternate
  // streams, the number of names; the name is no DOS name.
  void AssignFromObject(const IHierarchicalEnumerator& pObject, std::int64_t pMftRecordNumber,
                        std::int64_t pParentMftRecordNumber);
  [[nodiscard]] bool Isfolder() const noexcept {
    return HasAnyMftAttribute(MftHardlinkData.MftCommonHardlinkData.Attributes, file_attribute::kDirectory);
  }
  friend bool operator==(const TMftItemData&, const TMftItemData&) = default;
};

using PMftItemData = const TMftItemData*;

// What the volume allows a file record to say. A parse without limits takes
// parents and sizes as the record gives them.
struct TMftVolumeLimits {
  // Records the table holds: a parent at or beyond this number cannot exist.
  std::int64_t RecordCount = std::numeric_limits<std::int64_t>::max();
  // Bytes of the volume: no stream that is neither sparse nor compressed has
  // more allocated, nor any stream more actually stored.
  std::int64_t VolumeBytes = std::numeric_limits<std::int64_t>::max();
};

// What the attribute parser fills from one file record, or from a base
// record merged with its extension records.
struct TMultiMftItemData {
  TMftCommonHardlinkData MftCommonHardlinkData;
  TMftFileSizeData MftFileSizeData;
  // Names stored in the array.
  std::int32_t NumberOfHardlinks = 0;
  TMftEntryAttributes MftEntryAttributes;
  // The names; may be longer than NumberOfHardlinks (room kept for the next
  // record, so that reading a table allocates little).
  std::vector<TMftUniqueHardlinkData> MftUniqueHardlinkData;
  // The record holds what no intact record does: attributes that cannot be
  // walked (see TNtfsAttributeWalker::EndedAtDamage), the volume's own
  // attributes outside $Volume, or a data stream whose sizes are missing or
  // cannot be, a $STANDARD_INFORMATION or $FILE_NAME value of a length that
  // no intact one has, a later extent of a stream without an attribute list,
  // a base record that does not begin with $STANDARD_INFORMATION, or the
  // base record of a file in one record without data. Its sizes must not be
  // taken as the file's; the names read before the damage are intact.
  bool Damaged = false;
  // The record holds an index (an $INDEX_ROOT): a folder, or a file of the
  // volume's own indexes such as $Secure or $ObjId.
  bool HoldsIndex = false;

  void Reset() noexcept;
  // Becomes a copy of pSource with only its stored names (no spare room).
  void AssignStored(const TMultiMftItemData& pSource);

  // Adds what the attributes of the record say to this item (reset it first
  // for a record of its own). False when the record has none of the
  // attributes looked at ($STANDARD_INFORMATION, $ATTRIBUTE_LIST,
  // $FILE_NAME, $DATA, $REPARSE_POINT); a damaged record (also a base
  // record that does not begin with $STANDARD_INFORMATION, or that of a file
  // in one record without data) sets Damaged, and its sizes become not known.
  // A parent that the limits rule out becomes -1 (not known). Reads nothing
  // outside the record's bytes in use, whatever they hold.
  bool ProcessFileRecord(const FILE_RECORD_HEADER& pPFileRecordHeader, std::int64_t pMftRecordNumber,
                         bool pSkipDOSNames, const TMftVolumeLimits& pLimits = {});

  // The first name (among the stored ones) that is not a DOS name; 0 when none.
  [[nodiscard]] int GetFirstNonDOSNamePosition() const noexcept;
  // The entry of the name at pPosition; pItemData stays as it was for a
  // position outside the stored names.
  void GetItemEntry(int pPosition, TMftItemData& pItemData) const;
  // Merges one attribute kind of another item into this one: 0x10 takes the
  // dates, 0x30 appends the names after the stored ones (the caller then adds
  // their number to NumberOfHardlinks) and takes the record number, 0x80 takes
  // each size above 0; every kind combines the attributes.
  void AssignMftAttributeData(const TMultiMftItemData& pSource, std::uint32_t pAttributeType);
  // Merges another record of the same file into this one: its dates, names
  // and sizes, each when that record has them, the number of its names, and
  // whether it holds an index or is damaged.
  void MergeRecord(const TMultiMftItemData& pRecord);
  // A file that is neither a folder nor holds an index, and has no data
  // stream: a base record (or a merged file) like this lost its $DATA.
  [[nodiscard]] bool LacksItsData() const noexcept;
  // Size and size on disk become "not known": what a damaged record's
  // entries carry instead of a size that may be wrong.
  void MarkSizesUnknown() noexcept;

 private:
  void ProcessStandardInformation(const platform::TNtfsAttribute& attribute);
  void ProcessFileName(const platform::TNtfsAttribute& attribute, bool skipDOSNames, const TMftVolumeLimits& limits);
  void ProcessData(const platform::TNtfsAttribute& attribute, const TMftVolumeLimits& limits);
  void ProcessReparsePoint(const platform::TNtfsAttribute& attribute);
  TMftUniqueHardlinkData& NextName(bool skipDOSNames);
};

// A cloud-files reparse tag (0x9000001A and its variants in bits 12 to 15).
[[nodiscard]] constexpr bool IsCloudReparseTag(std::uint32_t tag) noexcept {
  return (tag & 0x9000001Au) == 0x9000001Au && (tag | 0x9000F01Au) == 0x9000F01Au;
}

}  // namespace qel
