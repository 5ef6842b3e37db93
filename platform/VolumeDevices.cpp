/*
 * Gets a path's device number from stat and follows such a number through sysfs to the folder of
 * its disk. A failed lookup ends in nullopt or in Fixed.
 */
#include "platform/VolumeDevices.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qel::platform {
namespace {

std::string FirstLineOfSysfsFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

}  // namespace

std::optional<TDeviceNumber> BlockDeviceNumber(std::string_view path) {
  struct stat status {};
  if (::stat(std::string(path).c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) return std::nullopt;
  return TDeviceNumber{major(status.st_rdev), minor(status.st_rdev)};
}

TDiskKind DiskKindOf(TDeviceNumber device, std::string_view sysfsRoot) {
  namespace fs = std::filesystem;
  const fs::path link =
      fs::path(sysfsRoot) / "dev" / "block" / (std::to_string(device.Major) + ":" + std::to_string(device.Minor));
  std::error_code error;
  // The link must be resolved first: 8:1 may lead to a folder sda/sda1, whose parent is the disk,
  // while the link's own parent is only dev/block.
  fs::path disk = fs::canonical(link, error);
  if (error) return TDiskKind::Fixed;
  // A partition's folder lies in its disk's folder.
  if (fs::exists(disk / "partition", error)) disk = disk.parent_path();
  if (disk.filename().string().starts_with("sr")) return TDiskKind::Optical;
  // A file that cannot be read gives an empty line, which counts as Fixed.
  return FirstLineOfSysfsFile(disk / "removable") == "1" ? TDiskKind::Removable : TDiskKind::Fixed;
}

}  // namespace qel::platform
