#pragma once
// The enumerator of the computer folder: one item per mounted volume, by
// mount point, as the mount table tells them; pseudo and system file systems
// (proc, sysfs, cgroup, the mounts below /dev, /proc, /sys and /run) are no
// volumes. A drive type that the volume facts cannot tell (dtNoRootDir) is
// left out too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "columns/InternalColumns.h"
#include "core/Interfaces.h"
#include "enumerators/EnumeratedItems.h"
#include "enumerators/VisualHierarchicalEnumerator.h"

namespace qel {

// The volume name (label) of a drive item.
inline constexpr TShellColumnId DriveVolumeNameColumn{AuxiliaryColumnFmtid, 53};

class TDriveEnumerator : public TBaseVisualHierarchicalEnumerator {
 public:
  // Reports the volumes whose drive type lies in allowedDriveTypes; an
  // empty set reports every drive type.
  explicit TDriveEnumerator(TDriveTypes allowedDriveTypes = {},
                            THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty());

  [[nodiscard]] static std::string ProtocolPrefix() { return "file:"; }
  // A drive enumerator of every drive type when the path is the computer
  // folder's name (ComputerFolderName, letter case ignored); nil otherwise.
  [[nodiscard]] static std::shared_ptr<TDriveEnumerator> CreateForPath(const std::string& path,
                                                                     const THierarchicalEnumeratorOptions& options);
  // The display name of the computer folder.
  [[nodiscard]] static std::string ComputerFolderName();
  // Whether a mount of this type at this mount point is a volume the user
  // would call a drive.
  [[nodiscard]] static bool IsVolumeMount(std::string_view fileSystemType, std::string_view mountPoint);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  [[nodiscard]] std::string GetEnumeratedPath() const override { return {}; }

  // The first Next after construction or Reset reads the mount table.
  bool Next() override;
  // Starts over; the flags stay unless others are given.
  void Reset(THierarchicalEnumeratorFlags flags) override;
  // The factory's enumerator of the volume's root folder.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  // The mount point ("/", "/media/usb"). Raises EInvalidOperation without a current item.
  [[nodiscard]] std::string GetObjectName() const override;
  // The mount point with a trailing "/".
  [[nodiscard]] std::string GetFullPath() const override;
  // Every volume is a folder.
  [[nodiscard]] TAttributes GetAttributes() const override;
  // DriveVolumeNameColumn gives the volume's name; other columns as the base.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] TDriveType GetDriveType() const;

 private:
  struct TDriveItem {
    std::string MountPoint;
    TDriveType DriveType = TDriveType::dtUnknown;
  };
  [[nodiscard]] const TDriveItem& Current() const;
  [[nodiscard]] std::vector<TDriveItem> ReadDrives() const;

  const TDriveTypes fAllowedDriveTypes;
  TEnumeratedItems<TDriveItem> fDrives;
};

}  // namespace qel
