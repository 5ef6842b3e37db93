#include "enumerators/VolumeFacts.h"

#include <blkid/blkid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "core/paths/MountTable.h"
#include "core/text/Utf8.h"
#include "platform/VolumeHandle.h"
#include "platform/VolumeLayout.h"
#include "platform/VolumeNtfs.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

using TBlkidCache = std::unique_ptr<std::remove_pointer_t<blkid_cache>, decltype(&blkid_put_cache)>;

TBlkidCache OpenBlkidCache() {
  blkid_cache cache = nullptr;
  if (blkid_get_cache(&cache, nullptr) != 0) cache = nullptr;
  return TBlkidCache(cache, &blkid_put_cache);
}

// A tag of the device from libblkid's cache (probing the device when it can
// be read); empty when unknown.
std::string BlkidTag(const std::string& device, const char* tag) {
  const auto cache = OpenBlkidCache();
  if (!cache) return {};
  char* value = blkid_get_tag_value(cache.get(), tag, device.c_str());
  std::string text = value ? value : "";
  std::free(value);
  return text;
}

bool IsBlockDevice(const std::string& path, dev_t* device = nullptr) {
  struct stat status {};
  if (path.empty() || path.front() != '/' || ::stat(path.c_str(), &status) != 0 || !S_ISBLK(status.st_mode))
    return false;
  if (device) *device = status.st_rdev;
  return true;
}

std::optional<platform::TNtfsBootSector> ReadBootSector(const std::string& source) {
  if (source.empty() || source.front() != '/') return std::nullopt;
  const auto handle = platform::TVolumeHandle::Open(source);
  if (!handle.IsValid()) return std::nullopt;
  std::array<std::byte, platform::kNtfsBootSectorSize> sector;
  if (handle.ReadAt(0, sector) != 0) return std::nullopt;
  return platform::ParseNtfsBootSector(sector);
}

std::string WindowsFileSystemName(std::string_view type) {
  if (type == "ntfs" || type == "ntfs3") return std::string(kNtfsFileSystemName);
  if (type == "vfat") return "FAT32";
  if (type == "msdos" || type == "fat") return "FAT";
  if (type == "exfat") return "exFAT";
  if (type == "iso9660") return "CDFS";
  if (type == "udf") return "UDF";
  return std::string(type);
}

bool IsFuse(std::string_view type) { return type == "fuse" || type == "fuseblk" || type.starts_with("fuse."); }

bool IsNetworkFileSystem(std::string_view type) {
  static const std::set<std::string_view> kNetwork{"nfs",   "nfs4",       "cifs",        "smb3",         "smbfs",
                                                   "ncpfs", "afs",        "9p",          "ceph",         "glusterfs",
                                                   "davfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs",    "sshfs",
                                                   "lustre", "fuse.gvfsd-fuse", "fuse.smbnetfs", "fuse.curlftpfs"};
  return kNetwork.contains(type);
}

std::string ReadFirstLine(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

TDriveType DriveTypeOfBlockDevice(std::string_view sysfsRoot, unsigned major, unsigned minor) {
  const fs::path link = fs::path(sysfsRoot) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
  std::error_code error;
  fs::path device = fs::canonical(link, error);
  if (error) return TDriveType::dtFixed;
  // A partition asks its disk.
  if (fs::exists(device / "partition", error)) device = device.parent_path();
  if (device.filename().string().starts_with("sr")) return TDriveType::dtCdRom;
  return ReadFirstLine(device / "removable") == "1" ? TDriveType::dtRemovable : TDriveType::dtFixed;
}

}  // namespace

std::optional<platform::TVolumeLocation> LocateVolumeOf(std::string_view path) {
  return platform::LocateVolume(path, *CurrentMountTable());
}

std::string FileSystemOfVolume(const platform::TVolumeLocation& location) {
  using platform::TVolumeSourceKind;
  const bool ntfsBoot = location.Kind != TVolumeSourceKind::MountedVolume || IsFuse(location.FileSystemType)
                            ? ReadBootSector(location.Source).has_value()
                            : false;
  if (ntfsBoot) return std::string(kNtfsFileSystemName);
  switch (location.Kind) {
    case TVolumeSourceKind::MappedImage:
      return {};
    case TVolumeSourceKind::BlockDevice:
      return WindowsFileSystemName(BlkidTag(location.Source, "TYPE"));
    case TVolumeSourceKind::MountedVolume:
      break;
  }
  // A FUSE mount whose device cannot be read: libblkid may know it.
  if (location.FileSystemType == "fuseblk" && IsBlockDevice(location.Source)) {
    const std::string type = BlkidTag(location.Source, "TYPE");
    if (!type.empty()) return WindowsFileSystemName(type);
  }
  return WindowsFileSystemName(location.FileSystemType);
}

TDriveType DriveTypeOfVolume(const platform::TVolumeLocation& location, std::string_view sysfsRoot) {
  const std::string_view type = location.FileSystemType;
  if (IsNetworkFileSystem(type)) return TDriveType::dtRemote;
  if (type == "iso9660" || type == "udf") return TDriveType::dtCdRom;
  if (type == "tmpfs" || type == "ramfs") return TDriveType::dtRamDisk;
  if (location.Kind == platform::TVolumeSourceKind::MappedImage) return TDriveType::dtFixed;
  unsigned major = location.Major;
  unsigned minor = location.Minor;
  dev_t device = 0;
  // FUSE mounts carry a device number of their own; the source tells the disk.
  if (major == 0 && IsBlockDevice(location.Source, &device)) {
    major = ::major(device);
    minor = ::minor(device);
  }
  if (major == 0) return TDriveType::dtFixed;
  return DriveTypeOfBlockDevice(sysfsRoot, major, minor);
}

std::string VolumeLabelOf(const platform::TVolumeLocation& location, std::string_view fileSystem) {
  if (fileSystem == kNtfsFileSystemName) {
    platform::TNtfsVolume volume(platform::TVolumeHandle::Open(location.Source));
    std::u16string label;
    if (volume.GetVolumeLabel(label) == 0) return Utf16ToUtf8(label);
  }
  if (IsBlockDevice(location.Source)) return BlkidTag(location.Source, "LABEL");
  return {};
}

std::optional<TNtfsGeometry> NtfsGeometryOf(const std::string& source) {
  const auto boot = ReadBootSector(source);
  if (!boot) return std::nullopt;
  TNtfsGeometry geometry;
  geometry.BytesPerSector = boot->BytesPerSector;
  geometry.BytesPerCluster = boot->BytesPerCluster;
  geometry.VolumeSerialNumber = boot->VolumeSerialNumber;
  geometry.TotalBytes = boot->TotalSectors * boot->BytesPerSector;
  return geometry;
}

std::vector<TNtfsVolumeEntry> EnumerateNtfsVolumes() {
  std::vector<TNtfsVolumeEntry> volumes;
  std::set<std::string> mountedSources;
  for (const auto& mount : *CurrentMountTable()) {
    const auto location = platform::LocationOfMount(mount);
    const bool candidate = mount.FileSystemType == "ntfs" || mount.FileSystemType == "ntfs3" ||
                           IsFuse(mount.FileSystemType);
    if (!candidate || FileSystemOfVolume(location) != kNtfsFileSystemName) continue;
    volumes.push_back({location.Root, mount.Source, true});
    mountedSources.insert(mount.Source);
  }
  const auto cache = OpenBlkidCache();
  if (!cache || blkid_probe_all(cache.get()) != 0) return volumes;
  blkid_dev_iterate iterator = blkid_dev_iterate_begin(cache.get());
  if (!iterator) return volumes;
  blkid_dev_set_search(iterator, "TYPE", "ntfs");
  blkid_dev device = nullptr;
  while (blkid_dev_next(iterator, &device) == 0) {
    const std::string name = blkid_dev_devname(device);
    if (!mountedSources.contains(name)) volumes.push_back({name, name, false});
  }
  blkid_dev_iterate_end(iterator);
  return volumes;
}

}  // namespace qel
