#pragma once
// The machine's PCI devices as the kernel lists them under
// /sys/bus/pci/devices, and their names from the PCI ID database (libpci).

#include <cstdint>
#include <string>
#include <vector>

namespace qel::platform {

struct TPciDevice {
  std::string Slot;         // "0000:00:02.0"
  std::uint32_t Class = 0;  // base class, sub-class and interface: 0x030000 for VGA
  std::uint16_t Vendor = 0;
  std::uint16_t Device = 0;
};

// The devices under <root>/sys/bus/pci/devices, in slot order. A device whose
// identifiers cannot be read is left out; no such folder gives none.
[[nodiscard]] std::vector<TPciDevice> ReadPciDevices(const std::string& root = {});

// The vendor's and the device's names joined by a blank, as lspci shows
// them; unknown identifiers are shown as numbers the way lspci does.
[[nodiscard]] std::string PciDeviceName(std::uint16_t vendor, std::uint16_t device);

}  // namespace qel::platform
