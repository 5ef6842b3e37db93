/*
 * Opens a disk image and learns its layout without attaching it. The constructor only classifies
 * the path by its extension; AfterConstruction opens the image and, unless it is an ISO, reads the
 * partition table through a callback into the open image. Failures of either step become an
 * EOSError with the same opening words.
 */
#include "enumerators/VirtualDisk.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "platform/OsError.h"

namespace qel {

namespace {

[[noreturn]] void RaiseVirtualDiskOpenError(std::uint32_t pCode, const std::string& pText) {
  throw EOSError("Unable to open virtual disk. " + pText, pCode);
}

}  // namespace

// Both types are computed from fPath, not from pPath, which has been moved from by then; this
// relies on fPath being declared first.
TVirtualDisk::TVirtualDisk(std::string pPath)
    : fPath(std::move(pPath)), fStorageType(GetStorageType(fPath)), fDeviceType(GetDeviceType(fPath)) {}

TVirtualStorageType TVirtualDisk::GetStorageType(std::string_view pFileName) {
  if (EndsTextAscii(pFileName, ".vhd")) return TVirtualStorageType::Vhd;
  if (EndsTextAscii(pFileName, ".vhdx")) return TVirtualStorageType::Vhdx;
  if (EndsTextAscii(pFileName, ".iso")) return TVirtualStorageType::Iso;
  return TVirtualStorageType::Unknown;
}

std::uint8_t TVirtualDisk::GetDeviceType(std::string_view pFileName) {
  switch (GetStorageType(pFileName)) {
    case TVirtualStorageType::Vhd:
    case TVirtualStorageType::Vhdx: return kVirtualDiskDeviceTypeDisk;
    case TVirtualStorageType::Iso: return kVirtualDiskDeviceTypeCdRom;
    case TVirtualStorageType::Unknown: break;
  }
  return kVirtualDiskDeviceTypeUnknown;
}

void TVirtualDisk::AfterConstruction() {
  TInterfacedObject::AfterConstruction();
  const bool isIso = fStorageType == TVirtualStorageType::Iso;
  platform::TDiskImageError error;
  fImage = platform::TDiskImage::Open(
      fPath, isIso ? platform::TDiskImageFormat::Any : platform::TDiskImageFormat::VirtualHardDisk, error);
  if (!fImage) RaiseVirtualDiskOpenError(error.Code, error.Text);
  // An ISO image holds one file system and no partition table.
  if (isIso) return;
  // Partition offsets and reads refer to the virtual disk's content, not to positions in the image
  // file.
  const auto readImage = [this](std::int64_t offset, std::span<std::byte> buffer) {
    return fImage->ReadAt(offset, buffer);
  };
  if (const auto code = platform::ReadPartitionTable(readImage, fImage->Size(), fPartitions);
      code != platform::winerror::ERROR_SUCCESS)
    RaiseVirtualDiskOpenError(code, "The disk has no partition table: " + platform::SystemErrorText(code));
}

bool TVirtualDisk::IsNtfsPartition(const platform::TDiskPartition& pPartition) const {
  // An NTFS boot sector starts with a 3-byte jump followed by the 8-byte name "NTFS" padded with
  // four spaces, hence 11 bytes and the comparison from offset 3. A shorter partition or a failed
  // read counts as not NTFS.
  std::array<std::byte, 11> boot{};
  if (!fImage || pPartition.Length < static_cast<std::int64_t>(boot.size())) return false;
  return fImage->ReadAt(pPartition.Offset, boot) == platform::winerror::ERROR_SUCCESS &&
         std::memcmp(boot.data() + 3, "NTFS    ", 8) == 0;
}

}  // namespace qel
