#pragma once
// What libblkid finds on block devices by reading their superblocks: a
// device's file-system type and label, and the devices of one type.

#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

// The value of a libblkid tag ("TYPE", "LABEL", "UUID", ...) of the device,
// from libblkid's cache or by probing the device when it can be read; empty
// when unknown.
[[nodiscard]] std::string BlockDeviceTag(std::string_view device, std::string_view tag);

// The block devices whose TYPE is type, after probing every device; empty
// when libblkid cannot probe.
[[nodiscard]] std::vector<std::string> BlockDevicesOfType(std::string_view type);

}  // namespace qel::platform
