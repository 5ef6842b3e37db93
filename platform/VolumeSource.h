#pragma once
// Where a volume comes from: the mount table, block devices named directly,
// and explicit mappings from a root to an unmounted image file. A volume's
// root is its mount point (or the mapped root, or the device's own path);
// its source is the block device or image file that holds it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

// One line of /proc/self/mountinfo.
struct TMountEntry {
  unsigned Major = 0;
  unsigned Minor = 0;
  std::string MountPoint;
  std::string MountOptions;
  std::string FileSystemType;  // "ntfs3", "fuseblk", "ext4", ...
  std::string Source;          // the device or image (ntfs-3g), or a name
  std::string SuperOptions;
  // The folder of the mounted file system that the mount point shows: "/"
  // for the file system itself, the folder for a bind mount of a folder, the
  // subvolume for a btrfs subvolume. Last, so that entries listed field by
  // field need not name it.
  std::string FileSystemRoot = "/";

  [[nodiscard]] bool IsReadOnly() const;
  // The mount point is the root of its volume: the mount shows the whole file
  // system, or a btrfs subvolume that the mount options name. A bind mount of
  // a folder is a mounted folder, not a volume root.
  [[nodiscard]] bool ShowsVolumeRoot() const;
};

// The entries of a mountinfo text, in its order; malformed lines are left out.
[[nodiscard]] std::vector<TMountEntry> ParseMountInfo(std::string_view text);
// The calling process's mount table; empty when it cannot be read.
[[nodiscard]] std::vector<TMountEntry> ReadMountInfo();

// The path without trailing delimiters ("/" stays "/").
[[nodiscard]] std::string NormalizeVolumePath(std::string_view path);
// True when path is root or lies below it; both normalized first.
[[nodiscard]] bool IsPathOnRoot(std::string_view root, std::string_view path);

// The innermost mount whose mount point holds the absolute path (texts
// compared, no links resolved); of equal mount points the last, which is
// mounted on top. nullptr when none does.
[[nodiscard]] const TMountEntry* FindMountOf(std::string_view path, const std::vector<TMountEntry>& mounts);

// Reading root means reading the image file from now on (process-wide).
void MapVolumeImage(std::string_view root, std::string_view image);
void UnmapVolumeImage(std::string_view root);

enum class TVolumeSourceKind { MountedVolume, BlockDevice, MappedImage };

struct TVolumeLocation {
  std::string Root;
  std::string Source;
  std::string FileSystemType;  // of the mount; empty when not mounted
  TVolumeSourceKind Kind = TVolumeSourceKind::MountedVolume;
  unsigned Major = 0;  // of the mount; 0 when not mounted
  unsigned Minor = 0;
  bool ReadOnly = false;
  // Root is the root of the volume; false for a mount that shows a folder of
  // its file system (the volume facts are still those of the volume).
  bool IsVolumeRoot = true;
};

// The volume of one mount.
[[nodiscard]] TVolumeLocation LocationOfMount(const TMountEntry& mount);

// The volume that holds path: the innermost mapped root that contains it,
// else the path itself when it names a block device, else the innermost
// mount point that contains it. Paths are taken as given (no links resolved).
[[nodiscard]] std::optional<TVolumeLocation> LocateVolume(std::string_view path);
// The same, with the given mount table.
[[nodiscard]] std::optional<TVolumeLocation> LocateVolume(std::string_view path,
                                                          const std::vector<TMountEntry>& mounts);

}  // namespace qel::platform
