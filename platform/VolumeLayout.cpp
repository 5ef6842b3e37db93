#include "platform/VolumeLayout.h"

#include <algorithm>
#include <limits>

namespace qel::platform {
namespace {

constexpr std::string_view kNtfsOemId = "NTFS    ";
constexpr std::uint32_t kMinSectorSize = 256;
constexpr std::uint32_t kMaxSectorSize = 4096;
constexpr std::uint32_t kMaxClusterSize = 2u * 1024 * 1024;
constexpr std::uint32_t kMinRecordSize = 512;
constexpr std::uint32_t kMaxRecordSize = 64u * 1024;

constexpr bool IsPowerOfTwoIn(std::uint64_t value, std::uint64_t low, std::uint64_t high) noexcept {
  return value >= low && value <= high && std::has_single_bit(value);
}

// A cluster of more than 128 sectors is written as a negative exponent.
std::optional<std::uint32_t> SectorsPerCluster(std::uint8_t raw) noexcept {
  if (raw <= 0x80) return raw;
  const unsigned shift = 256u - raw;
  if (shift > 31) return std::nullopt;
  return std::uint32_t{1} << shift;
}

// Positive: clusters per record; negative: the record has 2^-v bytes.
std::optional<std::uint64_t> RecordSize(std::int8_t raw, std::uint32_t bytesPerCluster) noexcept {
  if (raw > 0) return std::uint64_t{static_cast<std::uint8_t>(raw)} * bytesPerCluster;
  const int shift = -static_cast<int>(raw);
  if (shift == 0 || shift > 31) return std::nullopt;
  return std::uint64_t{1} << shift;
}

}  // namespace

bool HasNtfsSignature(std::span<const std::byte> sector) noexcept {
  if (sector.size() < 3 + kNtfsOemId.size()) return false;
  return std::memcmp(sector.data() + 3, kNtfsOemId.data(), kNtfsOemId.size()) == 0;
}

std::optional<TNtfsBootSector> ParseNtfsBootSector(std::span<const std::byte> sector) noexcept {
  if (sector.size() < kNtfsBootSectorSize || !HasNtfsSignature(sector)) return std::nullopt;
  TNtfsBootSector boot;
  boot.BytesPerSector = LoadLittleEndian<std::uint16_t>(sector.data() + 0x0B);
  if (!IsPowerOfTwoIn(boot.BytesPerSector, kMinSectorSize, kMaxSectorSize)) return std::nullopt;

  const auto sectorsPerCluster = SectorsPerCluster(LoadLittleEndian<std::uint8_t>(sector.data() + 0x0D));
  if (!sectorsPerCluster || !std::has_single_bit(*sectorsPerCluster)) return std::nullopt;
  const std::uint64_t clusterSize = std::uint64_t{*sectorsPerCluster} * boot.BytesPerSector;
  if (!IsPowerOfTwoIn(clusterSize, boot.BytesPerSector, kMaxClusterSize)) return std::nullopt;
  boot.BytesPerCluster = static_cast<std::uint32_t>(clusterSize);

  const auto recordSize = RecordSize(LoadLittleEndian<std::int8_t>(sector.data() + 0x40), boot.BytesPerCluster);
  if (!recordSize || !IsPowerOfTwoIn(*recordSize, kMinRecordSize, kMaxRecordSize)) return std::nullopt;
  boot.BytesPerFileRecordSegment = static_cast<std::uint32_t>(*recordSize);

  boot.TotalSectors = LoadLittleEndian<std::int64_t>(sector.data() + 0x28);
  boot.MftStartLcn = LoadLittleEndian<std::int64_t>(sector.data() + 0x30);
  boot.Mft2StartLcn = LoadLittleEndian<std::int64_t>(sector.data() + 0x38);
  boot.VolumeSerialNumber = LoadLittleEndian<std::uint64_t>(sector.data() + 0x48);
  // The volume's byte size must fit, so that every offset inside it does.
  if (boot.TotalSectors <= 0 || boot.TotalSectors > std::numeric_limits<std::int64_t>::max() / boot.BytesPerSector)
    return std::nullopt;
  const std::int64_t totalClusters = boot.TotalClusters();
  if (boot.MftStartLcn < 0 || boot.MftStartLcn >= totalClusters) return std::nullopt;
  return boot;
}

bool IsFileRecordSignature(std::span<const std::byte> record) noexcept {
  constexpr std::string_view kFile = "FILE";
  return record.size() >= kFile.size() && std::memcmp(record.data(), kFile.data(), kFile.size()) == 0;
}

std::size_t BytesInUse(std::span<const std::byte> record) noexcept {
  const auto inUse = ReadLittleEndian<std::uint32_t>(record, file_record::kBytesInUse).value_or(0);
  return std::min<std::size_t>(inUse, record.size());
}

bool ApplyUpdateSequence(std::span<std::byte> record) noexcept {
  const std::span<const std::byte> view(record);
  const auto usaOffset = ReadLittleEndian<std::uint16_t>(view, file_record::kUsaOffset);
  const auto usaCount = ReadLittleEndian<std::uint16_t>(view, file_record::kUsaCount);
  if (!usaOffset || !usaCount || *usaCount == 0) return false;
  const std::size_t arrayEnd = std::size_t{*usaOffset} + 2 * std::size_t{*usaCount};
  if (arrayEnd > record.size()) return false;
  // The array must lie before the first word it restores; one that overlaps
  // the protected words only comes from a damaged or crafted record.
  if (arrayEnd > file_record::kUpdateSequenceStride - 2) return false;

  const std::byte* usa = record.data() + *usaOffset;
  const auto check = LoadLittleEndian<std::uint16_t>(usa);
  // Every stride of the record was written under the check word, whatever
  // the bytes in use: an array with fewer entries leaves strides that no one
  // can vouch for, one with more names strides the record does not have.
  const std::size_t strides = record.size() / file_record::kUpdateSequenceStride;
  bool matched = *usaCount - std::size_t{1} == strides;
  for (std::size_t i = 1; i < *usaCount; ++i) {
    const std::size_t position = i * file_record::kUpdateSequenceStride - 2;
    if (position + 2 > record.size()) break;
    if (LoadLittleEndian<std::uint16_t>(record.data() + position) != check) matched = false;
    std::memcpy(record.data() + position, usa + 2 * i, 2);
  }
  return matched;
}

std::span<const std::byte> TNtfsAttribute::NameBytes() const noexcept {
  const std::size_t length = std::size_t{NameLength()} * 2;
  const std::size_t offset = Field<std::uint16_t>(0x0A);
  if (length == 0 || offset > fBytes.size() || fBytes.size() - offset < length) return {};
  return fBytes.subspan(offset, length);
}

bool TNtfsAttribute::NameStartsWith(std::u16string_view text) const noexcept {
  const auto name = NameBytes();
  if (name.size() < text.size() * 2) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (LoadLittleEndian<std::uint16_t>(name.data() + 2 * i) != text[i]) return false;
  return true;
}

bool TNtfsAttribute::NameEquals(std::u16string_view text) const noexcept {
  return NameLength() == text.size() && NameStartsWith(text);
}

std::optional<std::span<const std::byte>> TNtfsAttribute::ResidentValue() const noexcept {
  if (IsNonResident()) return std::nullopt;
  const auto length = ReadLittleEndian<std::uint32_t>(fBytes, 0x10);
  const auto offset = ReadLittleEndian<std::uint16_t>(fBytes, 0x14);
  if (!length || !offset || *offset > fBytes.size() || fBytes.size() - *offset < *length) return std::nullopt;
  return fBytes.subspan(*offset, *length);
}

std::span<const std::byte> TNtfsAttribute::MappingPairs() const noexcept {
  const auto offset = NonResident<std::uint16_t>(0x20);
  if (!offset || *offset < kNonResidentHeaderSize || *offset > fBytes.size()) return {};
  return fBytes.subspan(*offset);
}

TNtfsAttributeWalker::TNtfsAttributeWalker(std::span<const std::byte> record) noexcept
    : fRecord(record.first(platform::BytesInUse(record))),
      fPosition(ReadLittleEndian<std::uint16_t>(record, file_record::kAttributeOffset).value_or(0)) {}

namespace {

// The bytes that follow an end marker within the bytes in use: the marker
// and the word after it.
constexpr std::size_t kEndMarkerBytes = 8;

// The form the attribute's type allows: the types that NTFS keeps resident
// only, and the indexes, which are always named after their index (an index
// allocation is also always non-resident).
bool HasFormOfItsType(const TNtfsAttribute& attribute) noexcept {
  using namespace attribute_type;
  switch (attribute.TypeCode()) {
    case kStandardInformation:
    case kFileName:
    case kObjectId:
    case kVolumeName:
    case kVolumeInformation:
    case kEaInformation:
      return !attribute.IsNonResident();
    case kIndexRoot:
      return !attribute.IsNonResident() && attribute.NameLength() != 0;
    case kIndexAllocation:
      return attribute.IsNonResident() && attribute.NameLength() != 0;
    default:
      return true;
  }
}

// The header's own layout: a non-resident header of its full size (with the
// compressed size when the stream is compressed), the name between the header
// and the value or mapping pairs, and a resident value that starts on an
// 8-byte boundary and lies inside the attribute.
bool HasWellFormedHeader(const TNtfsAttribute& attribute) noexcept {
  const auto bytes = attribute.Bytes();
  std::size_t contentOffset = 0;
  std::size_t headerSize = TNtfsAttribute::kResidentHeaderSize;
  if (attribute.IsNonResident()) {
    headerSize = attribute.CompressionUnit() != 0 ? TNtfsAttribute::kNonResidentHeaderSize + 8
                                                  : TNtfsAttribute::kNonResidentHeaderSize;
    const auto pairs = ReadLittleEndian<std::uint16_t>(bytes, 0x20);
    if (bytes.size() < TNtfsAttribute::kNonResidentHeaderSize || !pairs || *pairs < headerSize || *pairs > bytes.size())
      return false;
    contentOffset = *pairs;
  } else {
    const auto length = ReadLittleEndian<std::uint32_t>(bytes, 0x10);
    const auto offset = ReadLittleEndian<std::uint16_t>(bytes, 0x14);
    if (!length || !offset || *offset % 8 != 0 || *offset < headerSize || *offset > bytes.size() ||
        bytes.size() - *offset < *length)
      return false;
    contentOffset = *offset;
  }
  if (attribute.NameLength() == 0) return true;
  const std::size_t nameOffset = ReadLittleEndian<std::uint16_t>(bytes, 0x0A).value_or(0);
  return nameOffset >= headerSize && nameOffset + 2 * std::size_t{attribute.NameLength()} <= contentOffset;
}

}  // namespace

bool IsKnownAttributeType(std::uint32_t type) noexcept {
  return type >= attribute_type::kStandardInformation && type <= attribute_type::kLoggedUtilityStream &&
         type % 0x10 == 0;
}

void TNtfsAttributeWalker::End(bool damage) noexcept {
  fEndedAtDamage = damage;
  fFinished = true;
  fPosition = fRecord.size();
}

std::optional<TNtfsAttribute> TNtfsAttributeWalker::Next() noexcept {
  if (fPosition >= fRecord.size()) {
    // Bytes in use that end without an end marker were cut short.
    if (!fFinished) End(true);
    return std::nullopt;
  }
  const auto rest = fRecord.subspan(fPosition);
  const auto type = ReadLittleEndian<std::uint32_t>(rest, 0);
  // An end marker with attributes after it: the type code of one of them
  // was overwritten.
  if (type == attribute_type::kEnd) {
    End(rest.size() > kEndMarkerBytes);
    return std::nullopt;
  }
  // Only the end marker ends the attributes: a type code or a length of 0,
  // a length shorter than a header or past the bytes in use is damage.
  const auto length = ReadLittleEndian<std::uint32_t>(rest, 4);
  if (!type || !length || *length < TNtfsAttribute::kResidentHeaderSize || *length > rest.size()) {
    End(true);
    return std::nullopt;
  }
  const TNtfsAttribute attribute(rest.first(*length));
  // A record holds one $STANDARD_INFORMATION and at most one attribute list.
  const bool repeatsSingle = *type == fPreviousType && (*type == attribute_type::kStandardInformation ||
                                                         *type == attribute_type::kAttributeList);
  if (!IsKnownAttributeType(*type) || *type < fPreviousType || repeatsSingle || !HasFormOfItsType(attribute) ||
      !HasWellFormedHeader(attribute)) {
    End(true);
    return std::nullopt;
  }
  fPreviousType = *type;
  fPosition += *length;
  return attribute;
}

bool DecodeMappingPairs(std::span<const std::byte> pairs, std::int64_t lowestVcn, std::vector<TNtfsRun>& runs) {
  const std::size_t firstNew = runs.size();
  auto fail = [&] {
    runs.resize(firstNew);
    return false;
  };
  // Reads a little-endian number of width bytes, sign-extended.
  auto readSigned = [&](std::size_t at, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
      value |= std::uint64_t{std::to_integer<std::uint8_t>(pairs[at + i])} << (8 * i);
    if (width < 8 && (value >> (8 * width - 1)) & 1) value |= ~std::uint64_t{0} << (8 * width);
    return static_cast<std::int64_t>(value);
  };

  if (lowestVcn < 0) return fail();
  std::int64_t vcn = lowestVcn;
  std::int64_t lcn = 0;
  std::size_t position = 0;
  while (position < pairs.size()) {
    const auto header = std::to_integer<std::uint8_t>(pairs[position]);
    if (header == 0) return true;
    const unsigned lengthWidth = header & 0x0F;
    const unsigned offsetWidth = header >> 4;
    if (lengthWidth == 0 || lengthWidth > 8 || offsetWidth > 8) return fail();
    if (pairs.size() - position - 1 < lengthWidth + offsetWidth) return fail();
    const std::int64_t length = readSigned(position + 1, lengthWidth);
    if (length <= 0 || vcn > std::numeric_limits<std::int64_t>::max() - length) return fail();
    std::int64_t runLcn = TNtfsRun::kSparseLcn;
    if (offsetWidth > 0) {
      const std::int64_t delta = readSigned(position + 1 + lengthWidth, offsetWidth);
      if (__builtin_add_overflow(lcn, delta, &lcn) || lcn < 0) return fail();
      runLcn = lcn;
    }
    runs.push_back({vcn, runLcn, length});
    vcn += length;
    position += 1 + lengthWidth + offsetWidth;
  }
  // Pairs that fill the attribute to its last byte need no terminating zero.
  return true;
}

}  // namespace qel::platform
