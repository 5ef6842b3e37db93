/*
 * Turns the mount table into a list of volumes and walks it as folder items. ReadDrives takes the
 * whole list at once, and Next then steps through that snapshot until Reset drops it. The getters
 * read the current item through Current(), so they share its exception when there is none.
 * GetFullPath is also the key for the volume name and the path handed to the factory for a child
 * enumerator.
 */
#include "enumerators/DriveEnumerator.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/MountTable.h"
#include "core/text/TextCompare.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/VolumeInformation.h"
#include "platform/VolumeSource.h"

namespace qel {

namespace {

constexpr std::uint32_t kDriveFolderAttribute = 0x10;

// Kernel interfaces and helpers that the mount table lists beside volumes.
constexpr std::array<std::string_view, 22> kDrivePseudoFileSystems{
    "autofs",   "binfmt_misc", "bpf",     "cgroup",    "cgroup2",    "configfs", "debugfs",   "devpts",
    "devtmpfs", "efivarfs",    "fusectl", "hugetlbfs", "mqueue",     "nsfs",     "proc",      "pstore",
    "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",  "tracefs",    "fuse.portal"};

// Folders whose mounts belong to the system, whatever their type; removable
// media that udisks mounts below /run/media stay volumes.
constexpr std::array<std::string_view, 4> kDriveSystemFolders{"/dev", "/proc", "/sys", "/run"};
constexpr std::string_view kDriveRunMediaFolder = "/run/media";

}  // namespace

TDriveEnumerator::TDriveEnumerator(TDriveTypes allowedDriveTypes, THierarchicalEnumeratorOptions options)
    : TBaseVisualHierarchicalEnumerator(std::move(options)), fAllowedDriveTypes(allowedDriveTypes) {}

std::string TDriveEnumerator::ComputerFolderName() { return Translate("Computer"); }

std::shared_ptr<TDriveEnumerator> TDriveEnumerator::CreateForPath(const std::string& path,
                                                                  const THierarchicalEnumeratorOptions& options) {
  // The whole path is compared with the translated name, so "Computer/" gives null.
  if (!SameTextLocale(path, ComputerFolderName())) return nullptr;
  return New<TDriveEnumerator>(TDriveTypes{}, options);
}

// The type is tested first, so a pseudo file system is refused wherever it is mounted, even below
// /run/media.
bool TDriveEnumerator::IsVolumeMount(std::string_view fileSystemType, std::string_view mountPoint) {
  if (std::ranges::find(kDrivePseudoFileSystems, fileSystemType) != kDrivePseudoFileSystems.end()) return false;
  // Must come before the system folders: /run/media/user/stick also lies on /run and would be
  // refused there.
  if (platform::IsPathOnRoot(kDriveRunMediaFolder, mountPoint)) return true;
  return std::ranges::none_of(kDriveSystemFolders,
                              [&](std::string_view folder) { return platform::IsPathOnRoot(folder, mountPoint); });
}

std::vector<TDriveEnumerator::TDriveItem> TDriveEnumerator::ReadDrives() const {
  // A mount point mounted more than once shows the mount on top, the last.
  std::map<std::string, std::string> typeByMountPoint;
  // Later mounts overwrite earlier ones under the same normalized path: ext4 and then cifs on one
  // folder leaves cifs. The map's key order is also the order in which the drives are listed.
  for (const auto& mount : *CurrentMountTable())
    typeByMountPoint[platform::NormalizeVolumePath(mount.MountPoint)] = mount.FileSystemType;
  std::vector<TDriveItem> drives;
  for (const auto& [mountPoint, type] : typeByMountPoint) {
    // The type of the topmost mount decides, so a pseudo file system mounted over a volume hides
    // it. The test for an empty path must precede front(), which is undefined on an empty string.
    if (mountPoint.empty() || mountPoint.front() != '/' || !IsVolumeMount(type, mountPoint)) continue;
    // Asked only for mounts that passed the test above, so no drive type is looked up for pseudo
    // and system mounts.
    const TDriveType driveType = GetCachedDriveType(mountPoint);
    if (driveType == TDriveType::dtNoRootDir) continue;
    if (!fAllowedDriveTypes.Empty() && !fAllowedDriveTypes.Contains(driveType)) continue;
    drives.push_back({mountPoint, driveType});
  }
  return drives;
}

bool TDriveEnumerator::Next() {
  return fDrives.Next([this] { return ReadDrives(); });
}

void TDriveEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  TBaseVisualHierarchicalEnumerator::Reset(flags);
  // Without this the next walk would repeat the old snapshot and miss volumes mounted or removed
  // since.
  fDrives.Clear();
}

// Needs a current item, since the path comes from GetFullPath.
std::shared_ptr<IHierarchicalEnumerator> TDriveEnumerator::GetChildHierarchicalEnumerator() {
  return THierarchicalEnumeratorFactory::CreateForPath(GetFullPath(), GetChildOptions(), true);
}

const TDriveEnumerator::TDriveItem& TDriveEnumerator::Current() const { return fDrives.Current(); }

std::string TDriveEnumerator::GetObjectName() const { return Current().MountPoint; }

// The root "/" stays as it is, and "/media/usb" becomes "/media/usb/".
std::string TDriveEnumerator::GetFullPath() const {
  const std::string& mountPoint = Current().MountPoint;
  return mountPoint.ends_with('/') ? mountPoint : mountPoint + '/';
}

// The value is the same for every item; Current() is called only to raise when there is no current
// item.
TAttributes TDriveEnumerator::GetAttributes() const {
  (void)Current();
  return TAttributes::FromBits(kDriveFolderAttribute);
}

std::string TDriveEnumerator::GetFormattedString(const TShellColumnId& viewType) const {
  if (viewType == DriveVolumeNameColumn)
    return TVolumeInformationCache::GetDriveInformation(GetFullPath())->VolumeName();
  return TBaseVisualHierarchicalEnumerator::GetFormattedString(viewType);
}

TDriveType TDriveEnumerator::GetDriveType() const { return Current().DriveType; }

}  // namespace qel
