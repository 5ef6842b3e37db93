#pragma once
// The drive tests that the NTFS index engine relies on before it reads a
// master file table: opening a volume, the NTFS test, the raw-access test of
// the master file table, and the volume-root test of a path.

#include <cstdint>
#include <string_view>

#include "platform/VolumeHandle.h"

namespace qel {

// Opens the volume that holds the path for reading: its block device or
// image file. Check the handle; a path on no known volume gives
// ERROR_INVALID_DRIVE, a source that cannot be read (a device without read
// access) the error of opening it.
[[nodiscard]] platform::TVolumeHandle OpenVolume(std::string_view pPath,
                                                 platform::TVolumeAccess pAccess = platform::TVolumeAccess::Random);

// The file system of the path's volume is NTFS; false for a URL.
[[nodiscard]] bool IsNtfsDrive(std::string_view pPath);

// The master file table of the volume whose root pDriveName is (as
// IsDriveRootPath says) can be read; with pCheckRetrievalPointers its
// extents must be readable too. Raises EInvalidArgumentValue for an empty
// name.
[[nodiscard]] bool IsMftAccessible(std::string_view pDriveName, bool pCheckRetrievalPointers);

// The path (with or without one trailing delimiter) is the root of a volume:
// a mount point of a whole file system, a mapped image root or a device. A
// bind mount of a folder is a mounted folder, no volume root. With
// pExcludeNetworkDrives a network volume is none.
[[nodiscard]] bool IsDriveRootPath(std::string_view pPath, bool pExcludeNetworkDrives);

class TDrive {
 public:
  // 0 when the path can be reached, otherwise the error number why not.
  // Raises EInvalidArgumentValue for an empty path.
  [[nodiscard]] static std::uint32_t IsReady(std::string_view pPath, bool pInteractive);
};

}  // namespace qel
