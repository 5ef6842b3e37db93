/*
 * Answers questions about the volume behind a path: opening it, whether it is NTFS, whether its
 * file table can be reached, whether the path is a drive's root and whether it is ready. Most
 * answers start from LocateVolumeOf, and two of them share the root test below. Failures of the
 * system come back as false, an error code or an invalid handle; exceptions are kept for an empty
 * path where one is required.
 */
#include "enumerators/Drives.h"

#include <cctype>
#include <optional>
#include <string>

#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "core/text/TextCompare.h"
#include "core/paths/URL.h"
#include "enumerators/VolumeFacts.h"
#include "enumerators/VolumeInformation.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/VolumeNtfs.h"
#include "platform/VolumeSource.h"

namespace qel {
namespace {

// The path is where its volume's root is mounted, mapped or named; a mount
// that shows only a folder of its file system (a bind mount) is none.
bool IsDrivesVolumeRootLocation(const std::optional<platform::TVolumeLocation>& location, std::string_view path) {
  // The last comparison rules out paths deeper in the volume: with a root at /mnt/data,
  // /mnt/data/x is located on the same volume but is not its root.
  return location && location->IsVolumeRoot && location->Root == platform::NormalizeVolumePath(path);
}

}  // namespace

platform::TVolumeHandle OpenVolume(std::string_view pPath, platform::TVolumeAccess pAccess) {
  const auto location = LocateVolumeOf(pPath);
  // A path without a volume gives an invalid handle that carries the error, so callers must test
  // the handle before using it.
  if (!location) return platform::TVolumeHandle::Invalid(platform::winerror::ERROR_INVALID_DRIVE);
  return platform::TVolumeHandle::Open(location->Source, pAccess);
}

bool IsNtfsDrive(std::string_view pPath) {
  // Tested first, so that no volume information is looked up for a URL.
  if (TURL::IsURL(pPath)) return false;
  return SameTextAscii(TVolumeInformationCache::GetDriveInformation(pPath)->FileSystem(), "NTFS");
}

bool IsMftAccessible(std::string_view pDriveName, bool pCheckRetrievalPointers) {
  if (pDriveName.empty())
    throw EInvalidArgumentValue("$mft cannot be accessed. Parameter pDriveName must not be empty.");
  const auto location = LocateVolumeOf(pDriveName);
  // Only a volume's root reaches its table.
  if (!IsDrivesVolumeRootLocation(location, pDriveName)) return false;
  auto handle = platform::TVolumeHandle::Open(location->Source);
  if (!handle.IsValid()) return false;
  // The handle moves into the volume object and must not be used here afterwards.
  platform::TNtfsVolume volume(std::move(handle));
  // The two checks are alternatives: either the NTFS volume data can be read, or the extents of
  // the table itself can.
  if (!pCheckRetrievalPointers) {
    platform::TNtfsVolumeData data;
    return volume.GetVolumeData(data) == platform::winerror::ERROR_SUCCESS;
  }
  platform::TRetrievalPointers pointers;
  return volume.GetMftRetrievalPointers(pointers) == platform::winerror::ERROR_SUCCESS;
}

bool IsDriveRootPath(std::string_view pPath, bool pExcludeNetworkDrives) {
  if (pPath.empty()) return false;
  if (!IsDrivesVolumeRootLocation(LocateVolumeOf(pPath), pPath)) return false;
  // The drive type is looked up only when network drives are to be excluded.
  return !pExcludeNetworkDrives || GetCachedDriveType(pPath) != TDriveType::dtRemote;
}

// Returns an error code and not a truth value: ERROR_SUCCESS is 0, so a ready drive would read as
// false in a condition.
std::uint32_t TDrive::IsReady(std::string_view pPath, bool /*pInteractive*/) {
  if (pPath.empty()) throw EInvalidArgumentValue("The parameter pPath of TDrive.IsReady() must not be empty.");
  const std::string path(pPath);
  platform::TFileStatus status;
  const std::uint32_t error = platform::QueryFileStatus(path, true, status);
  if (error == platform::winerror::ERROR_SUCCESS) return error;
  TCommonMessageManager::WriteDebug("TDrive.IsReady for " + path + " returns error: " + SysErrorMessage(error));
  return error;
}

}  // namespace qel
