#include "ntfs/PackedMftEntries.h"

#include <algorithm>

namespace qel {
namespace {

// Dates and attributes as the packed entries of both dictionaries keep them.
template <typename TPacked>
TMftCommonHardlinkData UnpackCommonHardlinkData(const TPacked& packed, std::int64_t record) noexcept {
  return {TQelFileTime(packed.CreationDate), TQelFileTime(packed.LastChangeDate), TQelFileTime(packed.LastAccessDate),
          record, TAttributes::FromBits(packed.Attributes)};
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

TPackedFileEntry PackFileEntry(const TMftItemData& entry, TMftNameArena::TRef name) noexcept {
  return PackFileEntry(entry.MftHardlinkData.MftCommonHardlinkData, entry.MftFileSizeData, entry.NumberOfHardlinks, name);
}

TPackedFileEntry PackFileEntry(const TMftCommonHardlinkData& common, const TMftFileSizeData& sizes,
                               std::int32_t numberOfHardlinks, TMftNameArena::TRef name) noexcept {
  using TStreamsSize = TPackedFileEntry::TStreamsSize;
  const auto record = TPackedRecordNumber::From(common.MftRecordNumber);
  const std::int64_t streams = sizes.ADSSizeOnDisk;
  const TStreamsSize form = streams == 0                                ? TStreamsSize::Zero
                            : streams == TMftFileSizeData::kUnknownSize ? TStreamsSize::Unknown
                                                                        : TStreamsSize::Separate;
  const auto links = static_cast<std::uint16_t>(std::clamp<std::int32_t>(numberOfHardlinks, -1, 0x3FFE) + 1);
  TPackedFileEntry packed;
  packed.Size = sizes.Size;
  packed.SizeOnDisk = sizes.SizeOnDisk;
  packed.CreationDate = common.CreationDate.Date();
  packed.LastChangeDate = common.LastChangeDate.Date();
  packed.LastAccessDate = common.LastAccessDate.Date();
  packed.Attributes = common.Attributes.Bits();
  packed.Name = name;
  packed.RecordLow = record.Low;
  packed.RecordHigh = record.High;
  packed.LinksAndStreams = static_cast<std::uint16_t>(links | static_cast<std::uint16_t>(form) << 14);
  return packed;
}

TMftItemView ViewFileEntry(const TPackedFileEntry& packed, std::int64_t parent, const char* storedName,
                           std::int64_t separateStreamsSize) noexcept {
  using TStreamsSize = TPackedFileEntry::TStreamsSize;
  TMftItemView view;
  const auto form = packed.StreamsSize();
  const std::int64_t streams = form == TStreamsSize::Zero      ? 0
                               : form == TStreamsSize::Unknown ? TMftFileSizeData::kUnknownSize
                                                               : separateStreamsSize;
  view.MftFileSizeData = {packed.Size, packed.SizeOnDisk, streams};
  view.NumberOfHardlinks = packed.NumberOfHardlinks();
  view.MftCommonHardlinkData = UnpackCommonHardlinkData(packed, packed.MftRecordNumber());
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
  dates.LastAccessDate = common.LastAccessDate.Date();
  dates.Attributes = common.Attributes.Bits();
  return PackFolderEntry(dates, entry.MftUniqueHardlinkData.ParentFRN, name);
}

TPackedFolderEntry PackFolderEntry(const TPackedFileEntry& entry, std::int64_t parent,
                                   TMftNameArena::TRef name) noexcept {
  const auto packedParent = TPackedRecordNumber::From(parent);
  TPackedFolderEntry packed;
  packed.CreationDate = entry.CreationDate;
  packed.LastChangeDate = entry.LastChangeDate;
  packed.LastAccessDate = entry.LastAccessDate;
  packed.Attributes = entry.Attributes;
  packed.Name = name;
  packed.ParentLow = packedParent.Low;
  packed.ParentHigh = packedParent.High;
  return packed;
}

TMftHardlinkData UnpackFolderEntry(const TPackedFolderEntry& packed, std::int64_t record, const TMftNameArena& names) {
  TMftHardlinkData data;
  data.MftCommonHardlinkData = UnpackCommonHardlinkData(packed, record);
  data.MftUniqueHardlinkData.ParentFRN = packed.ParentFRN();
  data.MftUniqueHardlinkData.DOSName = names.IsDosName(packed.Name);
  data.MftUniqueHardlinkData.Name = std::string(names.Name(packed.Name));
  return data;
}

}  // namespace qel
