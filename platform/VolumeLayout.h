#pragma once
// The pieces of the NTFS on-disk format that the volume layer reads itself,
// where Windows would ask its file-system driver: the boot sector, the update
// sequence of a file record, the attribute records of a file record and the
// mapping pairs of a non-resident attribute. A volume is outside input, so
// every read here is checked against the bytes it was given; nothing reads
// beyond them, whatever a damaged or crafted volume holds.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qel::platform {

static_assert(std::endian::native == std::endian::little, "the on-disk format is read in place");

// A little-endian value of type T at offset, when all its bytes lie inside.
template <class T>
[[nodiscard]] std::optional<T> ReadLittleEndian(std::span<const std::byte> bytes, std::size_t offset) noexcept {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The same for offsets that are known to lie inside.
template <class T>
[[nodiscard]] T LoadLittleEndian(const std::byte* at) noexcept {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

// --- boot sector ------------------------------------------------------------

inline constexpr std::size_t kNtfsBootSectorSize = 512;

struct TNtfsBootSector {
  std::uint32_t BytesPerSector = 0;
  std::uint32_t BytesPerCluster = 0;
  std::uint32_t BytesPerFileRecordSegment = 0;
  std::int64_t TotalSectors = 0;
  std::int64_t MftStartLcn = 0;
  std::int64_t Mft2StartLcn = 0;
  std::uint64_t VolumeSerialNumber = 0;

  [[nodiscard]] std::int64_t TotalClusters() const noexcept {
    return TotalSectors / (BytesPerCluster / BytesPerSector);
  }
};

// True when the bytes begin like an NTFS boot sector (its file-system name).
[[nodiscard]] bool HasNtfsSignature(std::span<const std::byte> sector) noexcept;

// The geometry of an NTFS boot sector; empty for any other sector and for
// geometry that no NTFS volume can have (sizes that are no power of two or out
// of range, more bytes than 64 bits count, a master file table outside the
// volume).
[[nodiscard]] std::optional<TNtfsBootSector> ParseNtfsBootSector(std::span<const std::byte> sector) noexcept;

// --- file records -------------------------------------------------------------

// Offsets of the file-record header fields that the volume layer reads.
namespace file_record {
inline constexpr std::size_t kSignature = 0x00;
inline constexpr std::size_t kUsaOffset = 0x04;
inline constexpr std::size_t kUsaCount = 0x06;
inline constexpr std::size_t kSequenceNumber = 0x10;
inline constexpr std::size_t kLinkCount = 0x12;
inline constexpr std::size_t kAttributeOffset = 0x14;
inline constexpr std::size_t kFlags = 0x16;
inline constexpr std::size_t kBytesInUse = 0x18;
inline constexpr std::size_t kBaseFileRecord = 0x20;
inline constexpr std::size_t kHeaderSize = 0x30;
// Every 512-byte stride of a record ends with a word of the update sequence.
inline constexpr std::size_t kUpdateSequenceStride = 512;
inline constexpr std::uint16_t kInUse = 0x0001;
inline constexpr std::uint16_t kIsDirectory = 0x0002;
}  // namespace file_record

// Low 48 bits of a file reference: the record number (the upper 16 bits hold
// the sequence number).
inline constexpr std::uint64_t kFileReferenceRecordMask = 0x0000FFFFFFFFFFFFull;

// True when the record starts with the four letters "FILE".
[[nodiscard]] bool IsFileRecordSignature(std::span<const std::byte> record) noexcept;

// The bytes of the record that are in use: its BytesInUse, cut at the record's
// own size.
[[nodiscard]] std::size_t BytesInUse(std::span<const std::byte> record) noexcept;

// Puts back the last word of each 512-byte stride of the record from the
// update sequence array and compares the word found there with the check
// word. True when the array has one entry per stride and every word matched
// (an incomplete multi-sector transfer gives false). A mismatch gives false,
// but every word the array holds is still put back. An array that does not
// lie inside the record (or has no check word) gives false and changes
// nothing.
[[nodiscard]] bool ApplyUpdateSequence(std::span<std::byte> record) noexcept;

// --- attributes ---------------------------------------------------------------

namespace attribute_type {
inline constexpr std::uint32_t kStandardInformation = 0x10;
inline constexpr std::uint32_t kAttributeList = 0x20;
inline constexpr std::uint32_t kFileName = 0x30;
inline constexpr std::uint32_t kObjectId = 0x40;
inline constexpr std::uint32_t kVolumeName = 0x60;
inline constexpr std::uint32_t kVolumeInformation = 0x70;
inline constexpr std::uint32_t kData = 0x80;
inline constexpr std::uint32_t kIndexRoot = 0x90;
inline constexpr std::uint32_t kIndexAllocation = 0xA0;
inline constexpr std::uint32_t kBitmap = 0xB0;
inline constexpr std::uint32_t kReparsePoint = 0xC0;
inline constexpr std::uint32_t kEaInformation = 0xD0;
inline constexpr std::uint32_t kLoggedUtilityStream = 0x100;
inline constexpr std::uint32_t kEnd = 0xFFFFFFFF;
}  // namespace attribute_type

// One of the attribute types that NTFS defines (0x10 to 0x100 in steps of 0x10).
[[nodiscard]] bool IsKnownAttributeType(std::uint32_t type) noexcept;

// One attribute record; every accessor stays inside the attribute's own bytes
// and answers "absent" for a field that would lie outside them.
class TNtfsAttribute {
 public:
  // The smallest attribute header (a resident one).
  static constexpr std::size_t kResidentHeaderSize = 0x18;
  static constexpr std::size_t kNonResidentHeaderSize = 0x40;

  // bytes: exactly the attribute, as long as its length field says.
  explicit TNtfsAttribute(std::span<const std::byte> bytes) noexcept : fBytes(bytes) {}

  [[nodiscard]] std::span<const std::byte> Bytes() const noexcept { return fBytes; }
  [[nodiscard]] std::uint32_t TypeCode() const noexcept { return Field<std::uint32_t>(0x00); }
  [[nodiscard]] std::uint32_t Length() const noexcept { return static_cast<std::uint32_t>(fBytes.size()); }
  [[nodiscard]] bool IsNonResident() const noexcept { return Field<std::uint8_t>(0x08) != 0; }
  // UTF-16 characters of the attribute's name; 0 for the unnamed stream.
  [[nodiscard]] std::uint8_t NameLength() const noexcept { return Field<std::uint8_t>(0x09); }
  // The name's UTF-16 bytes; empty when unnamed or when it does not lie inside.
  [[nodiscard]] std::span<const std::byte> NameBytes() const noexcept;
  // True when the name lies inside and its first text.size() characters equal text.
  [[nodiscard]] bool NameStartsWith(std::u16string_view text) const noexcept;
  [[nodiscard]] bool NameEquals(std::u16string_view text) const noexcept;

  // Resident attributes: the value, or empty when the attribute is not
  // resident or its value does not lie inside.
  [[nodiscard]] std::optional<std::span<const std::byte>> ResidentValue() const noexcept;

  // Non-resident attributes; absent for a resident attribute or a field that
  // lies outside the header.
  [[nodiscard]] std::optional<std::int64_t> LowestVcn() const noexcept { return NonResident<std::int64_t>(0x10); }
  [[nodiscard]] std::optional<std::int64_t> HighestVcn() const noexcept { return NonResident<std::int64_t>(0x18); }
  [[nodiscard]] std::uint8_t CompressionUnit() const noexcept {
    return NonResident<std::uint8_t>(0x22).value_or(0);
  }
  [[nodiscard]] std::optional<std::int64_t> AllocatedSize() const noexcept { return NonResident<std::int64_t>(0x28); }
  [[nodiscard]] std::optional<std::int64_t> DataSize() const noexcept { return NonResident<std::int64_t>(0x30); }
  [[nodiscard]] std::optional<std::int64_t> InitializedSize() const noexcept {
    return NonResident<std::int64_t>(0x38);
  }
  // Only compressed and sparse attributes carry this field.
  [[nodiscard]] std::optional<std::int64_t> CompressedSize() const noexcept {
    return NonResident<std::int64_t>(0x40);
  }
  // The mapping pairs, up to the end of the attribute; empty when absent.
  [[nodiscard]] std::span<const std::byte> MappingPairs() const noexcept;

 private:
  template <class T>
  [[nodiscard]] T Field(std::size_t offset) const noexcept {
    return ReadLittleEndian<T>(fBytes, offset).value_or(T{});
  }
  template <class T>
  [[nodiscard]] std::optional<T> NonResident(std::size_t offset) const noexcept {
    if (!IsNonResident()) return std::nullopt;
    return ReadLittleEndian<T>(fBytes, offset);
  }

  std::span<const std::byte> fBytes;
};

// Walks the attribute records of a file record from its attribute offset.
// The walk ends at the end marker, and at an attribute that no intact record
// holds (see EndedAtDamage).
class TNtfsAttributeWalker {
 public:
  explicit TNtfsAttributeWalker(std::span<const std::byte> record) noexcept;

  // The next attribute; empty at the end of the walk.
  [[nodiscard]] std::optional<TNtfsAttribute> Next() noexcept;
  // The walk ended at an attribute that no intact record holds: a type code
  // or length of 0, a length shorter than a header or running past the bytes
  // in use, a type code NTFS does not define or lower than the one before it
  // (a record keeps its attributes in ascending type order), a second
  // $STANDARD_INFORMATION or attribute list, a type in a form
  // it never takes (resident only types stored non-resident, an index without
  // a name, an index allocation resident), a header that is cut short or
  // whose name or resident value does not lie where NTFS puts them, an end
  // marker before the bytes in use end, or bytes in use that end without one.
  [[nodiscard]] bool EndedAtDamage() const noexcept { return fEndedAtDamage; }

 private:
  // Ends the walk; damage says whether it ended at damage.
  void End(bool damage) noexcept;

  std::span<const std::byte> fRecord;  // cut at the bytes in use
  std::size_t fPosition = 0;
  std::uint32_t fPreviousType = 0;
  bool fEndedAtDamage = false;
  bool fFinished = false;
};

// --- mapping pairs ------------------------------------------------------------

// One run of a non-resident attribute: Length clusters from virtual cluster
// Vcn on, stored from logical cluster Lcn on; Lcn is kSparseLcn for a hole.
struct TNtfsRun {
  static constexpr std::int64_t kSparseLcn = -1;
  std::int64_t Vcn = 0;
  std::int64_t Lcn = kSparseLcn;
  std::int64_t Length = 0;

  friend bool operator==(const TNtfsRun&, const TNtfsRun&) = default;
};

// Decodes the mapping pairs of a non-resident attribute that starts at
// virtual cluster lowestVcn and appends its runs to runs; the pairs end at a
// zero byte or with the bytes. False, with runs as they were, for a pair that
// runs past the bytes, a field wider than 8 bytes, a run of length 0 or below,
// a cluster number below 0, or numbers that overflow.
[[nodiscard]] bool DecodeMappingPairs(std::span<const std::byte> pairs, std::int64_t lowestVcn,
                                      std::vector<TNtfsRun>& runs);

}  // namespace qel::platform
