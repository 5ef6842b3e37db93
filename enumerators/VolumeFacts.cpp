/*
 * Answers questions about a volume by combining the mount table, the NTFS boot sector, libblkid's
 * tags and sysfs. LocateVolumeOf turns a path into the location that the file system, drive type
 * and label functions work on. For FUSE mounts, images and bare devices the boot sector is asked
 * first, because the type given for them may not tell what the source holds. EnumerateNtfsVolumes
 * applies the same test to the mount table and then adds the devices that are not mounted.
 */
#include "enumerators/VolumeFacts.h"

#include <array>
#include <set>

#include "core/paths/MountTable.h"
#include "core/text/Utf8.h"
#include "platform/VolumeDevices.h"
#include "platform/VolumeHandle.h"
#include "platform/VolumeLayout.h"
#include "platform/VolumeNtfs.h"
#include "platform/VolumeProbe.h"

namespace qel {
namespace {

// The device number of the block device that an absolute path names.
std::optional<platform::TDeviceNumber> BlockDeviceOfSource(const std::string& path) {
  // Sources such as "tmpfs" or "server:/share" are not device paths and are turned down before the
  // system is asked.
  if (path.empty() || path.front() != '/') return std::nullopt;
  return platform::BlockDeviceNumber(path);
}

// Gives no value when the source is not an absolute path, cannot be opened or read, or holds no
// NTFS boot sector. Callers can therefore use the result as a plain test for NTFS.
std::optional<platform::TNtfsBootSector> ReadBootSector(const std::string& source) {
  if (source.empty() || source.front() != '/') return std::nullopt;
  const auto handle = platform::TVolumeHandle::Open(source);
  if (!handle.IsValid()) return std::nullopt;
  std::array<std::byte, platform::kNtfsBootSectorSize> sector;
  if (handle.ReadAt(0, sector) != 0) return std::nullopt;
  return platform::ParseNtfsBootSector(sector);
}

// A type that is not in the table passes through unchanged: "ext4" stays "ext4", and an empty type
// stays empty.
std::string WindowsFileSystemName(std::string_view type) {
  if (type == "ntfs" || type == "ntfs3") return std::string(kNtfsFileSystemName);
  if (type == "vfat") return "FAT32";
  if (type == "msdos" || type == "fat") return "FAT";
  if (type == "exfat") return "exFAT";
  if (type == "iso9660") return "CDFS";
  if (type == "udf") return "UDF";
  return std::string(type);
}

// The dot matters: "fuse.sshfs" is a FUSE mount, while "fusectl" is not.
bool IsFuse(std::string_view type) { return type == "fuse" || type == "fuseblk" || type.starts_with("fuse."); }

bool IsNetworkFileSystem(std::string_view type) {
  // FUSE types are listed by their full name, so a "fuse." type that is missing here counts as
  // local.
  static const std::set<std::string_view> kNetwork{"nfs",   "nfs4",       "cifs",        "smb3",         "smbfs",
                                                   "ncpfs", "afs",        "9p",          "ceph",         "glusterfs",
                                                   "davfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs",    "sshfs",
                                                   "lustre", "fuse.gvfsd-fuse", "fuse.smbnetfs", "fuse.curlftpfs"};
  return kNetwork.contains(type);
}

}  // namespace

std::optional<platform::TVolumeLocation> LocateVolumeOf(std::string_view path) {
  return platform::LocateVolume(path, *CurrentMountTable());
}

std::string FileSystemOfVolume(const platform::TVolumeLocation& location) {
  using platform::TVolumeSourceKind;
  // A mounted volume of any other kind is named by its mount type, without reading its device.
  const bool ntfsBoot = location.Kind != TVolumeSourceKind::MountedVolume || IsFuse(location.FileSystemType)
                            ? ReadBootSector(location.Source).has_value()
                            : false;
  if (ntfsBoot) return std::string(kNtfsFileSystemName);
  switch (location.Kind) {
    case TVolumeSourceKind::MappedImage:
      // Without an NTFS boot sector nothing else is tried on an image, so its file system stays
      // unnamed.
      return {};
    case TVolumeSourceKind::BlockDevice:
      return WindowsFileSystemName(platform::BlockDeviceTag(location.Source, "TYPE"));
    case TVolumeSourceKind::MountedVolume:
      break;
  }
  // A FUSE mount whose device cannot be read: libblkid may know it.
  if (location.FileSystemType == "fuseblk" && BlockDeviceOfSource(location.Source)) {
    const std::string type = platform::BlockDeviceTag(location.Source, "TYPE");
    if (!type.empty()) return WindowsFileSystemName(type);
  }
  return WindowsFileSystemName(location.FileSystemType);
}

TDriveType DriveTypeOfVolume(const platform::TVolumeLocation& location, std::string_view sysfsRoot) {
  const std::string_view type = location.FileSystemType;
  // The type is checked before the device, so an ISO image mounted through a loop device is still
  // dtCdRom, whatever sysfs says about that device.
  if (IsNetworkFileSystem(type)) return TDriveType::dtRemote;
  if (type == "iso9660" || type == "udf") return TDriveType::dtCdRom;
  if (type == "tmpfs" || type == "ramfs") return TDriveType::dtRamDisk;
  if (location.Kind == platform::TVolumeSourceKind::MappedImage) return TDriveType::dtFixed;
  platform::TDeviceNumber device{location.Major, location.Minor};
  // FUSE mounts carry a device number of their own; the source tells the disk.
  if (device.Major == 0)
    if (const auto sourceDevice = BlockDeviceOfSource(location.Source)) device = *sourceDevice;
  // Neither the mount nor its source led to a disk, so there is nothing to look up in sysfs.
  if (device.Major == 0) return TDriveType::dtFixed;
  switch (platform::DiskKindOf(device, sysfsRoot)) {
    case platform::TDiskKind::Optical:
      return TDriveType::dtCdRom;
    case platform::TDiskKind::Removable:
      return TDriveType::dtRemovable;
    case platform::TDiskKind::Fixed:
      break;
  }
  return TDriveType::dtFixed;
}

std::string VolumeLabelOf(const platform::TVolumeLocation& location, std::string_view fileSystem) {
  if (fileSystem == kNtfsFileSystemName) {
    platform::TNtfsVolume volume(platform::TVolumeHandle::Open(location.Source));
    std::u16string label;
    // An empty label that was read successfully is the answer. Only a failed read goes on to
    // libblkid.
    if (volume.GetVolumeLabel(label) == 0) return Utf16ToUtf8(label);
  }
  if (BlockDeviceOfSource(location.Source)) return platform::BlockDeviceTag(location.Source, "LABEL");
  return {};
}

std::optional<TNtfsGeometry> NtfsGeometryOf(const std::string& source) {
  const auto boot = ReadBootSector(source);
  if (!boot) return std::nullopt;
  TNtfsGeometry geometry;
  geometry.BytesPerSector = boot->BytesPerSector;
  geometry.BytesPerCluster = boot->BytesPerCluster;
  geometry.VolumeSerialNumber = boot->VolumeSerialNumber;
  // For example, 2048 sectors of 512 bytes make 1048576 bytes.
  geometry.TotalBytes = boot->TotalSectors * boot->BytesPerSector;
  return geometry;
}

std::vector<TNtfsVolumeEntry> EnumerateNtfsVolumes() {
  std::vector<TNtfsVolumeEntry> volumes;
  // Remembers the source of each mounted NTFS volume, so that the second loop does not list the
  // same device again as not mounted.
  std::set<std::string> mountedSources;
  for (const auto& mount : *CurrentMountTable()) {
    const auto location = platform::LocationOfMount(mount);
    const bool candidate = mount.FileSystemType == "ntfs" || mount.FileSystemType == "ntfs3" ||
                           IsFuse(mount.FileSystemType);
    // The type is tested first, so FileSystemOfVolume, which may read the device, runs only for
    // mounts that could be NTFS.
    if (!candidate || FileSystemOfVolume(location) != kNtfsFileSystemName) continue;
    // A folder of the volume mounted elsewhere: the volume is mounted, but
    // this is not its root.
    mountedSources.insert(mount.Source);
    if (!location.IsVolumeRoot) continue;
    volumes.push_back({location.Root, mount.Source, true});
  }
  for (auto& device : platform::BlockDevicesOfType("ntfs"))
    if (!mountedSources.contains(device)) volumes.push_back({device, device, false});
  return volumes;
}

}  // namespace qel
