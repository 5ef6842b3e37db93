#pragma once
// The facts of a volume as Linux tells them, in the terms the program uses:
// the file-system name ("NTFS", "FAT32", "CDFS", ...), the drive type, the
// label, the NTFS volume data, and the NTFS volumes of this machine. Each
// question goes to the system on every call; TVolumeInformation keeps the
// answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Interfaces.h"
#include "platform/VolumeDevices.h"
#include "platform/VolumeSource.h"

namespace qel {

inline constexpr std::string_view kNtfsFileSystemName = "NTFS";

// The volume that holds the path (see platform::LocateVolume), looked up in
// the mount table that the path helpers keep, which is read again only after
// the system reports a change.
[[nodiscard]] std::optional<platform::TVolumeLocation> LocateVolumeOf(std::string_view path);

// The file system of the volume, by the names Windows gives: "NTFS" for
// ntfs3, ntfs and ntfs-3g mounts (found by the source's boot sector or by
// libblkid), mapped images and devices with an NTFS boot sector; "FAT",
// "FAT32", "exFAT", "CDFS", "UDF"; any other type as the kernel names it.
// Empty when it cannot be told.
[[nodiscard]] std::string FileSystemOfVolume(const platform::TVolumeLocation& location);

// The drive type of a volume: dtRemote for network file systems, dtCdRom for
// CD and DVD file systems and drives, dtRamDisk for memory file systems,
// dtRemovable when the block device (or the disk of a partition) says
// "removable" under sysfsRoot, dtFixed for other disks, images and local
// file systems without a device.
[[nodiscard]] TDriveType DriveTypeOfVolume(const platform::TVolumeLocation& location,
                                           std::string_view sysfsRoot = platform::kSysfsRoot);

// The label: $Volume's name on NTFS, libblkid's LABEL elsewhere; empty when
// there is none or the source cannot be read.
[[nodiscard]] std::string VolumeLabelOf(const platform::TVolumeLocation& location, std::string_view fileSystem);

// The boot-sector facts of an NTFS source; empty when it cannot be read or is
// no NTFS volume.
struct TNtfsGeometry {
  std::uint32_t BytesPerSector = 0;
  std::uint32_t BytesPerCluster = 0;
  std::uint64_t VolumeSerialNumber = 0;
  std::int64_t TotalBytes = 0;
};
[[nodiscard]] std::optional<TNtfsGeometry> NtfsGeometryOf(const std::string& source);

// The file-system flags that NTFS reports (case-preserving, Unicode, ACLs,
// sparse files, reparse points, named streams, hard links, ...), less file
// compression: the Linux drivers cannot compress a file (ntfs-3g only marks
// folders), so nothing may offer it.
inline constexpr std::uint32_t kNtfsFileSystemFlags = 0x03E700EF;
// A volume that cannot be written.
inline constexpr std::uint32_t kReadOnlyVolumeFlag = 0x00080000;
// Case-sensitive, case-preserving and Unicode names: any other Linux file system.
inline constexpr std::uint32_t kPosixFileSystemFlags = 0x00000007;
// Owners and permissions are kept (FILE_PERSISTENT_ACLS): every Linux file
// system but the FAT family and optical discs.
inline constexpr std::uint32_t kVolumeKeepsOwnersFlag = 0x00000008;

// One NTFS volume of this machine. Root is the mount point, or the device's
// own path when it is not mounted.
struct TNtfsVolumeEntry {
  std::string Root;
  std::string Source;
  bool Mounted = false;
};

// The mounted NTFS volumes (from the mount table) and the NTFS partitions
// that libblkid finds and that are not mounted.
[[nodiscard]] std::vector<TNtfsVolumeEntry> EnumerateNtfsVolumes();

}  // namespace qel
