/*
 * Gathers the names, dates, attributes and sizes that one MFT record holds, then joins what
 * several records of the same file say. ProcessFileRecord walks the record's attributes and hands
 * them to the Process methods, which fill the shared fields and set Damaged where a value cannot
 * be right. It adds to what is already there, so Reset comes before a new record. MergeRecord
 * folds another record's result into this one, and GetItemEntry copies the result out for one name
 * at a time. Only the first NumberOfHardlinks entries of MftUniqueHardlinkData count; those behind
 * them are spare or left over.
 */
#include "ntfs/MftItemData.h"

#include <limits>
#include <optional>

#include "core/files/FileReference.h"
#include "ntfs/NtfsNames.h"

namespace qel {
namespace {

namespace type = platform::attribute_type;
using platform::ReadLittleEndian;

// Offsets within a $FILE_NAME value. The text begins at 0x42, which is therefore also the least
// size a value can have. The length byte counts UTF-16 units, not bytes.
constexpr std::size_t kFileNameFlags = 0x38;
constexpr std::size_t kFileNameLength = 0x40;
constexpr std::size_t kFileNameSpace = 0x41;
constexpr std::size_t kFileNameText = 0x42;
// The shortest $STANDARD_INFORMATION value (that of NTFS 1.2): up to the
// attribute word and beyond.
constexpr std::size_t kStandardInformationMinimum = 0x30;
constexpr std::uint8_t kDosNameSpace = 2;
constexpr std::size_t kNameGrowth = 32;
// $Volume, the only record that holds the volume's name and information.
constexpr std::int64_t kVolumeRecord = 3;

// Attribute flags of a non-resident stream.
constexpr std::size_t kAttributeFlags = 0x0C;
constexpr std::uint16_t kAttributeIsCompressed = 0x0001;
constexpr std::uint16_t kAttributeIsSparse = 0x8000;

// Sizes of several streams add up; they must not overflow.
void AddSize(std::int64_t& total, std::int64_t value) noexcept {
  // The builtin stores the wrapped sum in total even when it overflows, so the limit has to be
  // written over it. The sign of value tells the direction: only a positive value can pass the
  // maximum.
  if (__builtin_add_overflow(total, value, &total))
    total = value > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// The sizes of one data stream.
struct TMftStreamSizes {
  std::int64_t Data = 0;
  std::int64_t Allocated = 0;
  // What the stream takes on disk: the compressed size of a stream in
  // compressed form, else the allocated size.
  std::int64_t OnDisk = 0;
};

// The sizes of a non-resident stream as its first extent declares them; all
// 0 for a later extent, whose size fields mean nothing. Empty when a size is
// missing or cannot be: below 0, less allocated than data or more than the
// volume holds for a plain stream (neither sparse nor compressed, which may
// allocate holes), or more stored in compressed form than the volume holds.
std::optional<TMftStreamSizes> ReadMftStreamSizes(const platform::TNtfsAttribute& attribute,
                                                  const TMftVolumeLimits& limits) {
  const auto lowestVcn = attribute.LowestVcn();
  if (!lowestVcn || *lowestVcn < 0) return std::nullopt;
  // With zeros, AddSize leaves the totals as they are, so a stream split into extents is counted
  // once, from its first extent.
  if (*lowestVcn > 0) return TMftStreamSizes{};
  const auto allocated = attribute.AllocatedSize();
  const auto data = attribute.DataSize();
  const bool compressedForm = attribute.CompressionUnit() != 0;
  // The compressed size field exists only in the header of a stream with a compression unit, so it
  // is read only then.
  const auto onDisk = compressedForm ? attribute.CompressedSize() : allocated;
  if (!allocated || !data || !onDisk || *allocated < 0 || *data < 0 || *onDisk < 0) return std::nullopt;
  if (compressedForm && *onDisk > limits.VolumeBytes) return std::nullopt;
  // Flags that cannot be read count as 0, which puts a stream without a compression unit under the
  // stricter checks for plain streams.
  const auto flags = ReadLittleEndian<std::uint16_t>(attribute.Bytes(), kAttributeFlags).value_or(0);
  const bool plain = !compressedForm && (flags & (kAttributeIsCompressed | kAttributeIsSparse)) == 0;
  // A plain stream with 5000 bytes of data and 4096 allocated is refused. The same sizes pass when
  // the sparse flag is set, since this test is then skipped.
  if (plain && (*allocated < *data || *allocated > limits.VolumeBytes)) return std::nullopt;
  return TMftStreamSizes{*data, *allocated, *onDisk};
}

}  // namespace

// The name entries keep their old contents and storage for reuse; setting the count to 0 is what
// makes them invalid.
void TMultiMftItemData::Reset() noexcept {
  MftCommonHardlinkData.Reset();
  MftFileSizeData.Reset();
  NumberOfHardlinks = 0;
  MftEntryAttributes.Clear();
  HoldsIndex = false;
  Damaged = false;
}

// Copies only the names in use, so afterwards the list is exactly NumberOfHardlinks long. pSource
// must be another object, because assign may not read from the vector it is replacing.
void TMultiMftItemData::AssignStored(const TMultiMftItemData& pSource) {
  MftCommonHardlinkData = pSource.MftCommonHardlinkData;
  MftFileSizeData = pSource.MftFileSizeData;
  NumberOfHardlinks = pSource.NumberOfHardlinks;
  MftEntryAttributes = pSource.MftEntryAttributes;
  HoldsIndex = pSource.HoldsIndex;
  Damaged = pSource.Damaged;
  const auto stored = pSource.MftUniqueHardlinkData.begin() + pSource.NumberOfHardlinks;
  MftUniqueHardlinkData.assign(pSource.MftUniqueHardlinkData.begin(), stored);
}

// Returns whether the record held at least one attribute of a type handled here, even if that
// attribute turned out damaged. An index root or the volume attributes alone give false.
bool TMultiMftItemData::ProcessFileRecord(const FILE_RECORD_HEADER& pPFileRecordHeader,
                                          std::int64_t pMftRecordNumber, bool pSkipDOSNames,
                                          const TMftVolumeLimits& pLimits) {
  MftCommonHardlinkData.MftRecordNumber = pMftRecordNumber;
  bool handled = false;
  platform::TNtfsAttributeWalker walker(pPFileRecordHeader.Bytes());
  // NTFS keeps attributes in ascending order of type code, and the handlers rely on it:
  // $STANDARD_INFORMATION replaces the attribute bits, $FILE_NAME then adds the folder bit, and
  // $DATA, coming last of these, needs both that bit and the mark of an attribute list.
  while (const auto attribute = walker.Next()) {
    const std::uint32_t typeCode = attribute->TypeCode();
    switch (typeCode) {
      case type::kStandardInformation:
        ProcessStandardInformation(*attribute);
        break;
      case type::kAttributeList:
        MftEntryAttributes.Include(type::kAttributeList);
        break;
      case type::kFileName:
        ProcessFileName(*attribute, pSkipDOSNames, pLimits);
        break;
      case type::kData:
        ProcessData(*attribute, pLimits);
        break;
      case type::kReparsePoint:
        ProcessReparsePoint(*attribute);
        break;
      case type::kIndexRoot:
        HoldsIndex = true;
        continue;
      case type::kVolumeName:
      case type::kVolumeInformation:
        // Anywhere else they stand where another attribute's type code was
        // overwritten.
        if (pMftRecordNumber != kVolumeRecord) Damaged = true;
        continue;
      default:
        continue;
    }
    handled = true;
  }
  if (walker.EndedAtDamage()) Damaged = true;
  // A base record begins with $STANDARD_INFORMATION, and that of a file in
  // one record holds the file's data.
  if (pPFileRecordHeader.BaseFileRecord() == 0 &&
      (!pPFileRecordHeader.HasStandardAttribute() ||
       (!MftEntryAttributes.Contains(type::kAttributeList) && LacksItsData())))
    Damaged = true;
  // This waits until the walk is over, because streams read after the damage was found still add
  // to the sizes, and a partial sum would look like a real one.
  if (Damaged) MarkSizesUnknown();
  return handled;
}

void TMultiMftItemData::ProcessStandardInformation(const platform::TNtfsAttribute& attribute) {
  MftEntryAttributes.Include(type::kStandardInformation);
  const auto value = attribute.ResidentValue();
  // The type is already marked as present, so a short value counts as damage, while dates and
  // attributes stay as they were.
  if (!value || value->size() < kStandardInformationMinimum) {
    Damaged = true;
    return;
  }
  auto& common = MftCommonHardlinkData;
  const auto readTime = [&](std::size_t offset, TQelFileTime& time) {
    if (const auto ticks = ReadLittleEndian<std::uint64_t>(*value, offset)) time = TQelFileTime(*ticks);
  };
  // The time at 0x10, when the MFT record itself last changed, is passed over.
  readTime(0x00, common.CreationDate);
  readTime(0x08, common.LastChangeDate);
  readTime(0x18, common.LastAccessDate);
  if (const auto attributes = ReadLittleEndian<std::uint32_t>(*value, 0x20))
    common.Attributes = TAttributes::FromBits(*attributes == 0xFFFFFFFF ? file_attribute::kUnknown : *attributes);
}

// Gives the entry to write the next name into. When DOS names are kept, "LONGNA~1" followed by
// "Long name" uses one entry and the count stays 1; in the reverse order both remain and the count
// is 2. The reference holds only until the next call, which may resize the list and move the
// entries.
TMftUniqueHardlinkData& TMultiMftItemData::NextName(bool skipDOSNames) {
  // A DOS name directly followed by its long name leaves only the long one.
  if (!skipDOSNames && NumberOfHardlinks > 0 &&
      MftUniqueHardlinkData[static_cast<std::size_t>(NumberOfHardlinks) - 1].DOSName)
    return MftUniqueHardlinkData[static_cast<std::size_t>(NumberOfHardlinks) - 1];
  if (static_cast<std::size_t>(NumberOfHardlinks) >= MftUniqueHardlinkData.size())
    MftUniqueHardlinkData.resize(MftUniqueHardlinkData.size() + kNameGrowth);
  return MftUniqueHardlinkData[static_cast<std::size_t>(NumberOfHardlinks++)];
}

void TMultiMftItemData::ProcessFileName(const platform::TNtfsAttribute& attribute, bool skipDOSNames,
                                        const TMftVolumeLimits& limits) {
  // The value holds exactly the name that its length gives; any other value
  // would lose or make up a name without a word.
  const auto value = attribute.ResidentValue();
  // The size test must come first, since the length byte is read from inside the value. A name of
  // 5 units needs exactly 66 + 10 = 76 bytes.
  if (!value || value->size() < kFileNameText ||
      value->size() - kFileNameText != 2 * std::size_t{std::to_integer<std::uint8_t>((*value)[kFileNameLength])}) {
    Damaged = true;
    return;
  }
  const auto nameSpace = std::to_integer<std::uint8_t>((*value)[kFileNameSpace]);
  // Leaves before an entry is taken, so a record with nothing but DOS names has no name and is not
  // marked as holding $FILE_NAME.
  if (skipDOSNames && nameSpace == kDosNameSpace) return;
  const std::size_t nameBytes = value->size() - kFileNameText;

  // The entry may still hold a name from an earlier record or the DOS name being replaced, so
  // parent, text and DOS mark are all set anew.
  auto& entry = NextName(skipDOSNames);
  const std::int64_t parent =
      FileReferenceToRecordNumber(static_cast<std::int64_t>(ReadLittleEndian<std::uint64_t>(*value, 0).value_or(0)));
  // A folder the table cannot hold is no folder to file the name under.
  entry.ParentFRN = parent < limits.RecordCount ? parent : -1;
  AssignNtfsName(value->subspan(kFileNameText, nameBytes), entry.Name);
  entry.DOSName = nameSpace == kDosNameSpace;
  // The folder mark is taken from the flags of the name; ProcessData and LacksItsData depend on
  // it.
  if (ReadLittleEndian<std::uint32_t>(*value, kFileNameFlags).value_or(0) & file_attribute::kFileNameIsDirectory)
    IncludeMftAttributes(MftCommonHardlinkData.Attributes, file_attribute::kDirectory);
  MftEntryAttributes.Include(type::kFileName);
}

void TMultiMftItemData::ProcessData(const platform::TNtfsAttribute& attribute, const TMftVolumeLimits& limits) {
  // Marked before any return below, so a file whose stream is skipped or damaged is not also taken
  // for one without data.
  MftEntryAttributes.Include(type::kData);
  auto& attributes = MftCommonHardlinkData.Attributes;
  auto& sizes = MftFileSizeData;
  if (HasAnyMftAttribute(attributes, file_attribute::kDirectory) || IsWin32AppStream(attribute) ||
      IsSyncRootIdentityStream(attribute))
    return;
  TMftStreamSizes stream;
  if (attribute.IsNonResident()) {
    // A later extent of a stream stands only in an extension record, or in
    // a base record whose attribute list names the records of the stream.
    if (attribute.LowestVcn().value_or(0) > 0 && !MftEntryAttributes.Contains(type::kAttributeList)) {
      Damaged = true;
      return;
    }
    const auto declared = ReadMftStreamSizes(attribute, limits);
    if (!declared) {
      Damaged = true;
      return;
    }
    stream = *declared;
  } else {
    const auto value = attribute.ResidentValue();
    if (!value) {
      Damaged = true;
      return;
    }
    // Allocated and OnDisk stay 0, since a resident value lies inside the MFT record and takes no
    // clusters.
    stream.Data = static_cast<std::int64_t>(value->size());
  }

  // Named streams do not add to Size, which describes the unnamed stream alone.
  if (attribute.NameLength() != 0) {
    if (!attribute.IsNonResident()) {
      IncludeMftAttributes(attributes, file_attribute::kAlternateStreams);
    } else if (IsWofCompressedDataStream(attribute)) {
      IncludeMftAttributes(attributes, file_attribute::kCompressed);
      // An unnamed stream made up of holes leaves 0 here, and the compressed stream then gives the
      // file's size on disk: with 100000 bytes of data and 40960 allocated to the compressed
      // stream, Size is 100000 and SizeOnDisk 40960. If a size is already there, the amount goes
      // to the alternate streams instead.
      if (sizes.SizeOnDisk == 0)
        sizes.SizeOnDisk = stream.Allocated;
      else
        AddSize(sizes.ADSSizeOnDisk, stream.Allocated);
    } else {
      IncludeMftAttributes(attributes, file_attribute::kAlternateStreams);
      AddSize(sizes.ADSSizeOnDisk, stream.OnDisk);
    }
    return;
  }
  AddSize(sizes.Size, stream.Data);
  // A non-resident stream adds what it takes on disk, except when the file is already marked
  // compressed and this stream has no compression unit: its allocated size is then left out of
  // SizeOnDisk.
  if (!attribute.IsNonResident())
    sizes.SizeOnDisk = 0;
  else if (attribute.CompressionUnit() != 0 || !HasAnyMftAttribute(attributes, file_attribute::kCompressed))
    AddSize(sizes.SizeOnDisk, stream.OnDisk);
}

void TMultiMftItemData::ProcessReparsePoint(const platform::TNtfsAttribute& attribute) {
  const auto value = attribute.ResidentValue();
  // A value that is not resident or is too short for a tag is passed over without counting as
  // damage.
  if (!value) return;
  if (const auto tag = ReadLittleEndian<std::uint32_t>(*value, 0); tag && IsCloudReparseTag(*tag))
    IncludeMftAttributes(MftCommonHardlinkData.Attributes, file_attribute::kRecallOnDataAccess);
}

// Also returns 0 when all names are DOS names or there are none. In the latter case GetItemEntry
// refuses position 0.
int TMultiMftItemData::GetFirstNonDOSNamePosition() const noexcept {
  for (int i = 0; i < NumberOfHardlinks; ++i)
    if (!MftUniqueHardlinkData[static_cast<std::size_t>(i)].DOSName) return i;
  return 0;
}

// A position outside the names in use leaves pItemData untouched, so the caller must not take old
// contents for a result.
void TMultiMftItemData::GetItemEntry(int pPosition, TMftItemData& pItemData) const {
  if (pPosition < 0 || pPosition >= NumberOfHardlinks) return;
  pItemData.MftHardlinkData.MftCommonHardlinkData = MftCommonHardlinkData;
  pItemData.MftHardlinkData.MftUniqueHardlinkData = MftUniqueHardlinkData[static_cast<std::size_t>(pPosition)];
  pItemData.MftFileSizeData = MftFileSizeData;
  pItemData.NumberOfHardlinks = NumberOfHardlinks;
}

void TMultiMftItemData::AssignMftAttributeData(const TMultiMftItemData& pSource, std::uint32_t pAttributeType) {
  auto& common = MftCommonHardlinkData;
  const auto& source = pSource.MftCommonHardlinkData;
  switch (pAttributeType) {
    case type::kStandardInformation:
      common.CreationDate = source.CreationDate;
      common.LastChangeDate = source.LastChangeDate;
      common.LastAccessDate = source.LastAccessDate;
      break;
    // Appends the names behind those in use but does not raise NumberOfHardlinks; MergeRecord does
    // that. With 2 names here and 3 in the source, entries 2 to 4 are filled and the count becomes
    // 5 there.
    case type::kFileName: {
      const auto first = static_cast<std::size_t>(NumberOfHardlinks);
      const auto count = static_cast<std::size_t>(pSource.NumberOfHardlinks);
      if (MftUniqueHardlinkData.size() < first + count) MftUniqueHardlinkData.resize(first + count);
      for (std::size_t i = 0; i < count; ++i) MftUniqueHardlinkData[first + i] = pSource.MftUniqueHardlinkData[i];
      common.MftRecordNumber = source.MftRecordNumber;
      break;
    }
    case type::kData: {
      const auto& sizes = pSource.MftFileSizeData;
      // Sizes replace the present ones rather than add to them, and only when above 0: a record
      // with just a later extent reports 0 and must not wipe out the 30000 that the first extent
      // declared.
      if (sizes.Size > 0) MftFileSizeData.Size = sizes.Size;
      if (sizes.SizeOnDisk > 0) MftFileSizeData.SizeOnDisk = sizes.SizeOnDisk;
      if (sizes.ADSSizeOnDisk > 0) MftFileSizeData.ADSSizeOnDisk = sizes.ADSSizeOnDisk;
      break;
    }
    default:
      break;
  }
  // Bits are joined because the folder, stream and compression marks can come from different
  // records.
  common.Attributes =
      TAttributes::FromBits((common.Attributes.Bits() | source.Attributes.Bits()) & ~file_attribute::kUnknown);
  MftEntryAttributes.Include(pAttributeType);
}

void TMultiMftItemData::MergeRecord(const TMultiMftItemData& pRecord) {
  for (const std::uint32_t typeCode : {type::kStandardInformation, type::kFileName, type::kData})
    if (pRecord.MftEntryAttributes.Contains(typeCode)) AssignMftAttributeData(pRecord, typeCode);
  // Raised only after the names are copied, since the old count is where the copy begins.
  NumberOfHardlinks += pRecord.NumberOfHardlinks;
  HoldsIndex = HoldsIndex || pRecord.HoldsIndex;
  Damaged = Damaged || pRecord.Damaged;
}

// An index root also explains missing data, as some of NTFS's own files hold indexes without being
// folders.
bool TMultiMftItemData::LacksItsData() const noexcept {
  return !HasAnyMftAttribute(MftCommonHardlinkData.Attributes, file_attribute::kDirectory) && !HoldsIndex &&
         !MftEntryAttributes.Contains(type::kData);
}

void TMultiMftItemData::MarkSizesUnknown() noexcept {
  MftFileSizeData.Size = TMftFileSizeData::kUnknownSize;
  MftFileSizeData.SizeOnDisk = TMftFileSizeData::kUnknownSize;
}

}  // namespace qel
