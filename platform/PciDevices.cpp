#include "platform/PciDevices.h"

extern "C" {
#include <pci/pci.h>
}

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>

namespace qel::platform {
namespace {

// A sysfs attribute such as "0x030000\n".
std::optional<std::uint32_t> ReadHexAttribute(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text;
  if (!(in >> text)) return std::nullopt;
  if (text.starts_with("0x") || text.starts_with("0X")) text.erase(0, 2);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct TPciAccessRelease {
  void operator()(pci_access* access) const noexcept { pci_cleanup(access); }
};

// The names come from the PCI ID database file alone: libpci's look-up in
// udev's hardware database leaks its udev context, and both databases are
// made from the same list.
constexpr int kLookupFlags = PCI_LOOKUP_NO_HWDB;

// libpci's name cache is not safe for concurrent lookups.
std::mutex& PciNameLock() {
  static std::mutex lock;
  return lock;
}

// libpci reports trouble with the ID database as warnings; the name then
// comes out as numbers, so nothing needs telling.
void IgnorePciMessage(char* /*message*/, ...) {}

}  // namespace

std::vector<TPciDevice> ReadPciDevices(const std::string& root) {
  std::vector<TPciDevice> devices;
  const std::filesystem::path folder = std::filesystem::path(root.empty() ? "/" : root) / "sys/bus/pci/devices";
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const auto path = it->path();
    const auto deviceClass = ReadHexAttribute(path / "class");
    const auto vendor = ReadHexAttribute(path / "vendor");
    const auto device = ReadHexAttribute(path / "device");
    if (!deviceClass || !vendor || !device) continue;
    devices.push_back({path.filename().string(), *deviceClass, static_cast<std::uint16_t>(*vendor),
                       static_cast<std::uint16_t>(*device)});
  }
  std::sort(devices.begin(), devices.end(),
            [](const TPciDevice& left, const TPciDevice& right) { return left.Slot < right.Slot; });
  return devices;
}

std::string PciDeviceName(std::uint16_t vendor, std::uint16_t device) {
  const std::lock_guard lock(PciNameLock());
  const std::unique_ptr<pci_access, TPciAccessRelease> access(pci_alloc());
  if (!access) return {};
  access->warning = &IgnorePciMessage;
  access->debug = &IgnorePciMessage;
  std::array<char, 256> vendorName{};
  std::array<char, 256> deviceName{};
  const char* const vendorText = pci_lookup_name(access.get(), vendorName.data(), static_cast<int>(vendorName.size()),
                                                 PCI_LOOKUP_VENDOR | kLookupFlags, static_cast<int>(vendor));
  const char* const deviceText =
      pci_lookup_name(access.get(), deviceName.data(), static_cast<int>(deviceName.size()),
                      PCI_LOOKUP_DEVICE | kLookupFlags, static_cast<int>(vendor), static_cast<int>(device));
  std::string name = vendorText != nullptr ? vendorText : "";
  if (deviceText != nullptr && *deviceText != '\0') {
    if (!name.empty()) name += ' ';
    name += deviceText;
  }
  return name;
}

}  // namespace qel::platform
