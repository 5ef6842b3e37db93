#include "ntfs/PackedMftEntries.h"

#include <algorithm>
#include <limits>

namespace qel {
namespace {

// Dates and attributes as the packed entries of both dictionaries keep them.
template <typename TPacked>
TMftCommonHardlinkData UnpackCommonHardlinkData(const TPacked& packed, std::uint64_t lastAccess,
                                                std::int64_t record) noexcept {
  return {TQelFileTime(packed.CreationDate), TQelFileTime(packed.LastChangeDate), TQelFileTime(lastAccess), record,
          TAttributes::FromBits(packed.Attributes)};
}

std::int64_t PackedClustersOf(std::int64_t size) noexcept {
  constexpr std::int64_t cluster = TPackedFileEntry::kClusterSize;
  return size > 0 && size <= std::numeric_limits<std::int64_t>::max() - cluster ? (size + cluster - 1) / cluster * cluster
                                                                                 : -1;
}

}  // namespace

TMftItemData TMftItemView::ToItemData() const {
  TMftItemData data;
  data.MftFileSizeData = MftFileSizeData;
  data.NumberOfHardlinks = NumberOfHardlinks;
  data.MftHardlinkData.MftCommonHardlinkData = MftCommonHardlinkData;
  data.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = ParentFRN;
  data.MftHardlinkData.MftUniqueHardlinkData.DOSName = DOSName;
  data.MftHardlinkData.MftUniqueHardlinkData.Name = std::string(Name);
  return data;
}

TPackedFileEntry PackFileEntry(const TMftItemData& entry, TMftNameArena::TRef name, TFileEntryExtras& extras) noexcept {
  return PackFileEntry(entry.MftHardlinkData.MftCommonHardlinkData, entry.MftFileSizeData, entry.NumberOfHardlinks, name,
                       extras);
}

TPackedFileEntry PackFileEntry(const TMftCommonHardlinkData& common, const TMftFileSizeData& sizes,
                               std::int32_t numberOfHardlinks, TMftNameArena::TRef name,
                               TFileEntryExtras& extras) noexcept {
  using TStreamsSize = TPackedFileEntry::TStreamsSize;
  using TSizeOnDisk = TPackedFileEntry::TSizeOnDisk;
  extras = {};
  const auto record = TPackedRecordNumber::From(common.MftRecordNumber);
  const std::int64_t streams = sizes.ADSSizeOnDisk;
  const TStreamsSize streamsForm = streams == 0                                ? TStreamsSize::Zero
                                   : streams == TMftFileSizeData::kUnknownSize ? TStreamsSize::Unknown
                                                                               : TStreamsSize::Separate;
  if (streamsForm == TStreamsSize::Separate) extras.StreamsSize = streams;
  const TSizeOnDisk diskForm = sizes.SizeOnDisk == 0                              ? TSizeOnDisk::Zero
                               : sizes.SizeOnDisk == sizes.Size                   ? TSizeOnDisk::Size
                               : sizes.SizeOnDisk == PackedClustersOf(sizes.Size) ? TSizeOnDisk::Clusters
                                                                                  : TSizeOnDisk::Separate;
  if (diskForm == TSizeOnDisk::Separate) extras.SizeOnDisk = sizes.SizeOnDisk;
  const bool separateAccess = common.LastAccessDate.Date() != common.LastChangeDate.Date();
  if (separateAccess) extras.LastAccessDate = common.LastAccessDate.Date();
  const auto links = static_cast<std::uint16_t>(std::clamp<std::int32_t>(numberOfHardlinks, -1, 0x7FE) + 1);
  TPackedFileEntry packed;
  packed.Size = sizes.Size;
  packed.CreationDate = common.CreationDate.Date();
  packed.LastChangeDate = common.LastChangeDate.Date();
  packed.Attributes = common.Attributes.Bits();
  packed.Name = name;
  packed.RecordLow = record.Low;
  packed.RecordHigh = record.High;
  packed.Forms = static_cast<std::uint16_t>(links | static_cast<std::uint16_t>(streamsForm) << 11 |
                                            static_cast<std::uint16_t>(diskForm) << 13 |
                                            static_cast<std::uint16_t>(separateAccess ? 1 : 0) << 15);
  return packed;
}

TMftItemView ViewFileEntry(const TPackedFileEntry& packed, std::int64_t parent, const char* storedName,
                           const TFileEntryExtras& extras) noexcept {
  using TStreamsSize = TPackedFileEntry::TStreamsSize;
  using TSizeOnDisk = TPackedFileEntry::TSizeOnDisk;
  TMftItemView view;
  const auto streamsForm = packed.StreamsSize();
  const std::int64_t streams = streamsForm == TStreamsSize::Zero      ? 0
                               : streamsForm == TStreamsSize::Unknown ? TMftFileSizeData::kUnknownSize
                                                                      : extras.StreamsSize;
  const auto diskForm = packed.SizeOnDiskForm();
  const std::int64_t onDisk = diskForm == TSizeOnDisk::Zero       ? 0
                              : diskForm == TSizeOnDisk::Size     ? packed.Size
                              : diskForm == TSizeOnDisk::Clusters ? PackedClustersOf(packed.Size)
                                                                  : extras.SizeOnDisk;
  view.MftFileSizeData = {packed.Size, onDisk, streams};
  view.NumberOfHardlinks = packed.NumberOfHardlinks();
  view.MftCommonHardlinkData = UnpackCommonHardlinkData(
      packed, packed.SeparateLastAccess() ? extras.LastAccessDate : packed.LastChangeDate, packed.MftRecordNumber());
  view.ParentFRN = parent;
  view.DOSName = TMftNameArena::IsDosNameAt(storedName);
  view.Name = TMftNameArena::NameAt(storedName);
  return view;
}

TPackedFolderEntry PackFolderEntry(const TMftHardlinkData& entry, TMftNameArena::TRef name) noexcept {
  const auto& common = entry.MftCommonHardlinkData;
  TPackedFileEntry dates;
  dates.CreationDate = common.CreationDate.Date();
  dates.LastChangeDate = common.LastChangeDate.Date();
  dates.Attributes = common.Attributes.Bits();
  dates.Forms = static_cast<std::uint16_t>(1u << 15);
  TFileEntryExtras access;
  access.LastAccessDate = common.LastAccessDate.Date();
  return PackFolderEntry(dates, access, entry.MftUniqueHardlinkData.ParentFRN, name);
}

TPackedFolderEntry PackFolderEntry(const TPackedFileEntry& entry, const TFileEntryExtras& extras, std::int64_t parent,
                                   TMftNameArena::TRef name) noexcept {
  const auto packedParent = TPackedRecordNumber::From(parent);
  TPackedFolderEntry packed;
  packed.CreationDate = entry.CreationDate;
  packed.LastChangeDate = entry.LastChangeDate;
  packed.LastAccessDate = entry.SeparateLastAccess() ? extras.LastAccessDate : entry.LastChangeDate;
  packed.Attributes = entry.Attributes;
  packed.Name = name;
  packed.ParentLow = packedParent.Low;
  packed.ParentHigh = packedParent.High;
  return packed;
}

TMftHardlinkData UnpackFolderEntry(const TPackedFolderEntry& packed, std::int64_t record, const TMftNameArena& names) {
  TMftHardlinkData data;
  data.MftCommonHardlinkData = UnpackCommonHardlinkData(packed, packed.LastAccessDate, record);
  data.MftUniqueHardlinkData.ParentFRN = packed.ParentFRN();
  data.MftUniqueHardlinkData.DOSName = names.IsDosName(packed.Name);
  data.MftUniqueHardlinkData.Name = std::string(names.Name(packed.Name));
  return data;
}

}  // namespace qel
