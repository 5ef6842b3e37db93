#include "ntfs/MftRecord.h"

#include "core/files/FileReference.h"

namespace qel {

using platform::ReadLittleEndian;
namespace record = platform::file_record;

std::uint16_t MULTI_SECTOR_HEADER::UsaOffset() const noexcept {
  return ReadLittleEndian<std::uint16_t>(fRecord, record::kUsaOffset).value_or(0);
}

std::uint16_t MULTI_SECTOR_HEADER::UsaCount() const noexcept {
  return ReadLittleEndian<std::uint16_t>(fRecord, record::kUsaCount).value_or(0);
}

std::span<const std::byte> MULTI_SECTOR_HEADER::GetUpdateSequenceArray() const noexcept {
  const std::size_t offset = UsaOffset();
  const std::size_t length = 2 * std::size_t{UsaCount()};
  if (offset > fRecord.size() || fRecord.size() - offset < length) return {};
  return std::span<const std::byte>(fRecord).subspan(offset, length);
}

std::uint16_t FILE_RECORD_HEADER::AttributeOffset() const noexcept {
  return ReadLittleEndian<std::uint16_t>(fRecord, record::kAttributeOffset).value_or(0);
}

std::uint16_t FILE_RECORD_HEADER::Flags() const noexcept {
  return ReadLittleEndian<std::uint16_t>(fRecord, record::kFlags).value_or(kFree);
}

std::uint32_t FILE_RECORD_HEADER::BytesInUse() const noexcept {
  return static_cast<std::uint32_t>(platform::BytesInUse(fRecord));
}

std::int64_t FILE_RECORD_HEADER::BaseFileRecord() const noexcept {
  const auto reference = ReadLittleEndian<std::uint64_t>(fRecord, record::kBaseFileRecord).value_or(0);
  return FileReferenceToRecordNumber(static_cast<std::int64_t>(reference));
}

std::uint16_t FILE_RECORD_HEADER::BaseFileRecordSequenceNumber() const noexcept {
  return ReadLittleEndian<std::uint16_t>(fRecord, record::kBaseFileRecord + 6).value_or(0);
}

std::uint16_t FILE_RECORD_HEADER::SequenceNumber() const noexcept {
  return ReadLittleEndian<std::uint16_t>(fRecord, record::kSequenceNumber).value_or(0);
}

bool FILE_RECORD_HEADER::Exists() const noexcept {
  const auto flags = Flags();
  return flags != kFree && flags != kFreeDirectory;
}

bool FILE_RECORD_HEADER::HasStandardAttribute() const noexcept {
  return ReadLittleEndian<std::uint32_t>(fRecord, AttributeOffset()).value_or(0) ==
         platform::attribute_type::kStandardInformation;
}

bool IsSyncRootIdentityStream(const platform::TNtfsAttribute& attribute) noexcept {
  return attribute.NameLength() != 0 &&
         attribute.NameStartsWith(u"${3D0CE612-FDEE-43f7-8ACA-957BEC0CCBA0}.SyncRootIdentity");
}

bool IsWin32AppStream(const platform::TNtfsAttribute& attribute) noexcept {
  return attribute.NameLength() != 0 && attribute.NameStartsWith(u"Win32App_1");
}

bool IsWofCompressedDataStream(const platform::TNtfsAttribute& attribute) noexcept {
  return attribute.NameLength() != 0 && attribute.NameStartsWith(u"WofCompressedData");
}

std::int64_t TDataRuns::GetTotalLength() const noexcept {
  std::int64_t total = 0;
  for (const auto& run : fRuns) total += run.Length;
  return total;
}

}  // namespace qel
