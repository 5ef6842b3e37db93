/*
 * Packs file and folder entries into compact records and turns them back. A value that is zero,
 * unknown or derivable from another is stored as a short form code; what fits no form goes into
 * TFileEntryExtras, or for folders into a separate last access date. Packing and reading mirror
 * each other, so a form changed on one side must change on the other, and reading needs the same
 * extras that packing filled. File entries pass through PackFileEntry, SetDates and ViewFileEntry,
 * folder entries through PackFolderDates and UnpackFolderEntry.
 */
#include "ntfs/PackedMftEntries.h"

#include <algorithm>
#include <limits>

namespace qel {
namespace {

// Rounds up to whole clusters: one byte takes one cluster, and so does a size of exactly one
// cluster. Sizes of zero or less, and those so large that the addition could overflow, give -1.
// Packing and viewing both call this with the same size, so even a size on disk of -1 matched this
// way comes back unchanged.
std::int64_t PackedClustersOf(std::int64_t size) noexcept {
  constexpr std::int64_t cluster = TPackedFileEntry::kClusterSize;
  return size > 0 && size <= std::numeric_limits<std::int64_t>::max() - cluster ? (size + cluster - 1) / cluster * cluster
                                                                                 : -1;
}

// Whether the difference, read as signed, fits in the low bits.
bool FitsSigned(std::uint64_t difference, unsigned bits) noexcept {
  // With 8 bits the range is -128 to 127: a difference of 2^64 - 1 reads as -1 and fits, while 128
  // does not. The width must lie between 1 and 63.
  const auto value = static_cast<std::int64_t>(difference);
  const std::int64_t limit = std::int64_t{1} << (bits - 1);
  return value >= -limit && value < limit;
}

// The low bits of a difference, and the difference they stand for.
std::uint64_t LowBits(std::uint64_t value, unsigned bits) noexcept { return value & ((std::uint64_t{1} << bits) - 1); }
std::uint64_t SignExtended(std::uint64_t low, unsigned bits) noexcept {
  // Moves the sign bit of the field to the top, then shifts down so that copies of it fill the
  // gap. For 8 bits, FF becomes 2^64 - 1, and adding that to a date takes one away.
  const unsigned unused = 64 - bits;
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(low << unused) >> unused);
}

}  // namespace

// The form decides how the payload reads: as the date itself, as a signed difference from the last
// change, or not at all. The extras must be those that SetDates filled for this entry, since
// CreationBeside takes the date from there.
std::uint64_t TPackedFileEntry::CreationDate(const TFileEntryExtras& extras) const noexcept {
  const std::uint64_t word = DatesWord();
  const std::uint64_t payload = word & kDatePayload;
  switch (DateForm()) {
    case TDateForm::CreationInline: return payload;
    case TDateForm::CreationBeside: return extras.CreationDate;
    case TDateForm::NoCreation: return 0;
    case TDateForm::CreationAtChange: return LastChangeDate();
    // The payload is the distance of the last access from the last change; in this form both
    // creation and last access are that same date.
    case TDateForm::CreationAtAccess: return LastChangeDate() + SignExtended(payload, kDateFormShift);
    case TDateForm::NearChange:
      // The creation difference lies above the access difference, so shifting out the lower
      // kNearAccessBits leaves it alone.
      return LastChangeDate() + SignExtended(payload >> kNearAccessBits, kNearCreationBits);
  }
  // Reached only when the stored form matches none of the cases.
  return payload;
}

std::uint64_t TPackedFileEntry::LastAccessDate(const TFileEntryExtras& extras) const noexcept {
  const std::uint64_t payload = DatesWord() & kDatePayload;
  switch (DateForm()) {
    case TDateForm::CreationInline:
    // In these two forms the payload says nothing about the last access, which is either equal to
    // the last change or kept in the extras.
    case TDateForm::CreationBeside: return SeparateLastAccess() ? extras.LastAccessDate : LastChangeDate();
    case TDateForm::NearChange: return LastChangeDate() + SignExtended(LowBits(payload, kNearAccessBits), kNearAccessBits);
    case TDateForm::NoCreation:
    case TDateForm::CreationAtChange:
    case TDateForm::CreationAtAccess: return LastChangeDate() + SignExtended(payload, kDateFormShift);
  }
  return LastChangeDate();
}

// Takes the first form that holds the dates exactly, trying those that need no extras first. For a
// last change of 1000, a creation of 900 and a last access of 1005 the differences are -100 and 5;
// if both fit their fields, NearChange stores them and reading gives 1000 - 100 and 1000 + 5.
void TPackedFileEntry::SetDates(std::uint64_t creation, std::uint64_t lastChange, std::uint64_t lastAccess,
                                TFileEntryExtras& extras) noexcept {
  // Differences modulo 2^64: adding them back gives the date exactly.
  const std::uint64_t access = lastAccess - lastChange;
  const std::uint64_t created = creation - lastChange;
  const bool accessFits = FitsSigned(access, kDateFormShift);
  TDateForm form;
  std::uint64_t payload = 0;
  bool accessBeside = false;
  // A creation date above kDatePayload would run into the bits of the form, so it cannot be stored
  // inline.
  if (access == 0 && creation <= kDatePayload) {
    form = TDateForm::CreationInline;
    payload = creation;
  } else if (accessFits && (creation == 0 || created == 0 || creation == lastAccess)) {
    form = creation == 0 ? TDateForm::NoCreation : created == 0 ? TDateForm::CreationAtChange : TDateForm::CreationAtAccess;
    payload = LowBits(access, kDateFormShift);
  } else if (FitsSigned(access, kNearAccessBits) && FitsSigned(created, kNearCreationBits)) {
    form = TDateForm::NearChange;
    payload = LowBits(created, kNearCreationBits) << kNearAccessBits | LowBits(access, kNearAccessBits);
  } else {
    // Whatever fits no form goes beside, whole.
    form = creation <= kDatePayload ? TDateForm::CreationInline : TDateForm::CreationBeside;
    payload = form == TDateForm::CreationInline ? creation : 0;
    if (form == TDateForm::CreationBeside) extras.CreationDate = creation;
    accessBeside = access != 0;
    if (accessBeside) extras.LastAccessDate = lastAccess;
  }
  const std::uint64_t word = std::uint64_t{static_cast<std::uint8_t>(form)} << kDateFormShift | payload;
  DatesLow = static_cast<std::uint32_t>(word);
  DatesHigh = static_cast<std::uint32_t>(word >> 32);
  LastChangeLow = static_cast<std::uint32_t>(lastChange);
  LastChangeHigh = static_cast<std::uint32_t>(lastChange >> 32);
  // Changes only the kAccessBeside bit, and clears it as well as sets it, so that setting dates
  // again leaves no stale mark.
  Forms = static_cast<std::uint16_t>(accessBeside ? Forms | kAccessBeside : Forms & ~kAccessBeside);
}

TMftItemData TMftItemView::ToItemData() const {
  TMftItemData data;
  data.MftFileSizeData = MftFileSizeData;
  data.NumberOfHardlinks = NumberOfHardlinks;
  data.MftHardlinkData.MftCommonHardlinkData = MftCommonHardlinkData;
  data.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = ParentFRN;
  data.MftHardlinkData.MftUniqueHardlinkData.DOSName = DOSName;
  // The name becomes a string of its own, so the result no longer depends on the storage behind
  // the view.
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
  using TSize = TPackedFileEntry::TSize;
  // Clears what an earlier entry may have left, because several fields below are written only when
  // no form fits.
  extras = {};
  const std::int64_t streams = sizes.ADSSizeOnDisk;
  const TStreamsSize streamsForm = streams == 0                                ? TStreamsSize::Zero
                                   : streams == TMftFileSizeData::kUnknownSize ? TStreamsSize::Unknown
                                                                               : TStreamsSize::Separate;
  if (streamsForm == TStreamsSize::Separate) extras.StreamsSize = streams;
  // The first match wins: 5000 bytes with 5000 on disk use Size, and an empty file with nothing on
  // disk uses Zero, though Size would match too.
  const TSizeOnDisk diskForm = sizes.SizeOnDisk == 0                              ? TSizeOnDisk::Zero
                               : sizes.SizeOnDisk == sizes.Size                   ? TSizeOnDisk::Size
                               : sizes.SizeOnDisk == PackedClustersOf(sizes.Size) ? TSizeOnDisk::Clusters
                                                                                  : TSizeOnDisk::Separate;
  if (diskForm == TSizeOnDisk::Separate) extras.SizeOnDisk = sizes.SizeOnDisk;
  // Sizes from 0 to 4294967295 fit in SizeLow; a larger one, such as 5368709120, goes whole to the
  // extras.
  const TSize sizeForm = sizes.Size >= 0 && sizes.Size <= std::numeric_limits<std::uint32_t>::max() ? TSize::Low
                         : sizes.Size == TMftFileSizeData::kUnknownSize                             ? TSize::Unknown
                                                                                                    : TSize::Separate;
  if (sizeForm == TSize::Separate) extras.Size = sizes.Size;
  // The record number and the attributes have no form code and go to the extras for every entry.
  extras.RecordNumber = common.MftRecordNumber;
  extras.Attributes = common.Attributes.Bits();
  // The count is stored plus one, so -1 becomes 0 and 2 becomes 3. The value kLinksBeside marks a
  // count kept in the extras, so a count whose sum reaches it must go there too.
  const bool separateLinks = numberOfHardlinks < -1 || numberOfHardlinks + 1 >= TPackedFileEntry::kLinksBeside;
  if (separateLinks) extras.NumberOfHardlinks = numberOfHardlinks;
  const auto links = separateLinks ? TPackedFileEntry::kLinksBeside : static_cast<std::uint16_t>(numberOfHardlinks + 1);
  TPackedFileEntry packed;
  packed.SizeLow = sizeForm == TSize::Low ? static_cast<std::uint32_t>(sizes.Size) : 0;
  packed.Name = name;
  // The link count starts at bit 0, the streams form at 4, the form of the size on disk at 6 and
  // the size form at 9. This assignment must come before SetDates, whose own bit in Forms it would
  // otherwise overwrite.
  packed.Forms = static_cast<std::uint16_t>(links | static_cast<std::uint16_t>(streamsForm) << 4 |
                                            static_cast<std::uint16_t>(diskForm) << 6 |
                                            static_cast<std::uint16_t>(sizeForm) << 9);
  packed.SetDates(common.CreationDate.Date(), common.LastChangeDate.Date(), common.LastAccessDate.Date(), extras);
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
  // The size is resolved first, because two forms of the size on disk are worked out from it.
  const std::int64_t size = packed.Size(extras);
  const auto diskForm = packed.SizeOnDiskForm();
  const std::int64_t onDisk = diskForm == TSizeOnDisk::Zero       ? 0
                              : diskForm == TSizeOnDisk::Size     ? size
                              : diskForm == TSizeOnDisk::Clusters ? PackedClustersOf(size)
                                                                  : extras.SizeOnDisk;
  view.MftFileSizeData = {size, onDisk, streams};
  view.NumberOfHardlinks = packed.NumberOfHardlinks(extras);
  view.MftCommonHardlinkData = {TQelFileTime(packed.CreationDate(extras)), TQelFileTime(packed.LastChangeDate()),
                                TQelFileTime(packed.LastAccessDate(extras)), packed.MftRecordNumber(extras),
                                TAttributes::FromBits(packed.Attributes(extras))};
  // PackFileEntry stores no parent, so the caller has to supply it.
  view.ParentFRN = parent;
  view.DOSName = TMftNameArena::IsDosNameAt(storedName);
  view.Name = TMftNameArena::NameAt(storedName);
  return view;
}

namespace {

TPackedFolderEntry PackFolderDates(std::uint64_t creation, std::uint64_t lastChange, std::uint64_t access,
                                   std::uint32_t attributes, std::int64_t parent, TMftNameArena::TRef name,
                                   std::uint64_t& lastAccess) noexcept {
  const auto packedParent = TPackedRecordNumber::From(parent);
  TPackedFolderEntry packed;
  packed.CreationDate = creation;
  packed.LastChangeDate = lastChange;
  packed.Attributes = attributes;
  packed.Name = name;
  packed.ParentLow = packedParent.Low;
  packed.ParentHigh = packedParent.High;
  // A last access equal to the last change or the creation date is only marked, not stored. With
  // creation 10 and last change 20, an access of 10 sets kAccessAtCreation, 20 sets no mark, and
  // 30 sets kAccessBeside and is handed back in lastAccess.
  const bool separateAccess = access != lastChange && access != creation;
  packed.Forms = separateAccess         ? TPackedFolderEntry::kAccessBeside
                 : access != lastChange ? TPackedFolderEntry::kAccessAtCreation
                                        : 0;
  // Assigned in either case, so the caller's variable never keeps the date of an earlier entry.
  lastAccess = separateAccess ? access : 0;
  return packed;
}

}  // namespace

// The record number is not packed; UnpackFolderEntry gets it back as an argument.
TPackedFolderEntry PackFolderEntry(const TMftHardlinkData& entry, TMftNameArena::TRef name,
                                   std::uint64_t& lastAccess) noexcept {
  const auto& common = entry.MftCommonHardlinkData;
  return PackFolderDates(common.CreationDate.Date(), common.LastChangeDate.Date(), common.LastAccessDate.Date(),
                         common.Attributes.Bits(), entry.MftUniqueHardlinkData.ParentFRN, name, lastAccess);
}

// Turns a packed file entry into a folder entry without building a TMftItemData in between. The
// dates are resolved through the extras first, because the folder form keeps creation and last
// change whole.
TPackedFolderEntry PackFolderEntry(const TPackedFileEntry& entry, const TFileEntryExtras& extras, std::int64_t parent,
                                   TMftNameArena::TRef name, std::uint64_t& lastAccess) noexcept {
  return PackFolderDates(entry.CreationDate(extras), entry.LastChangeDate(), entry.LastAccessDate(extras),
                         entry.Attributes(extras), parent, name, lastAccess);
}

// The arena must be the one packed.Name refers to, and lastAccess the value handed back when this
// entry was packed.
TMftHardlinkData UnpackFolderEntry(const TPackedFolderEntry& packed, std::int64_t record, const TMftNameArena& names,
                                   std::uint64_t lastAccess) {
  TMftHardlinkData data;
  data.MftCommonHardlinkData = {
      TQelFileTime(packed.CreationDate), TQelFileTime(packed.LastChangeDate),
      TQelFileTime(packed.LastAccessDate(lastAccess)), record,
      TAttributes::FromBits(packed.Attributes)};
  data.MftUniqueHardlinkData.ParentFRN = packed.ParentFRN();
  data.MftUniqueHardlinkData.DOSName = names.IsDosName(packed.Name);
  data.MftUniqueHardlinkData.Name = std::string(names.Name(packed.Name));
  return data;
}

}  // namespace qel
