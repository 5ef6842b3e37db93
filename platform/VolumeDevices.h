#pragma once
// What the system tells about block devices: whether a path names one and
// its device number, and from sysfs what kind of disk holds it.

#include <optional>
#include <string_view>

namespace qel::platform {

struct TDeviceNumber {
  unsigned Major = 0;
  unsigned Minor = 0;
};

// The device number of the block device that path names (links followed);
// nullopt when it names none or cannot be examined.
[[nodiscard]] std::optional<TDeviceNumber> BlockDeviceNumber(std::string_view path);

enum class TDiskKind { Fixed, Removable, Optical };

// Where the kernel shows its devices; tests hand in a prepared tree instead.
inline constexpr std::string_view kSysfsRoot = "/sys";

// The kind of disk that holds the block device, as
// <sysfsRoot>/dev/block/<major>:<minor> tells: a partition answers for its
// disk; an "sr" disk is optical, one whose "removable" reads 1 removable.
// Fixed for any other disk and for a device that sysfs does not know.
[[nodiscard]] TDiskKind DiskKindOf(TDeviceNumber device, std::string_view sysfsRoot = kSysfsRoot);

}  // namespace qel::platform
