#include <array>

#include "core/logging/CommonMessageManager.h"
#include "core/system/SysUtils.h"
#include "core/text/TextCompare.h"
#include "platform/OperatingSystem.h"

namespace qel {
namespace {

constexpr std::array<std::string_view, 7> kVirtualMachineManufacturers = {"Microsoft Corporation",
                                                                          "Oracle Corporation",
                                                                          "Intel Corporation",
                                                                          "VirtualBox",
                                                                          "VMware Virtual Platform",
                                                                          "SeaBIOS",
                                                                          "innotek GmbH"};

// Firmware tables that only root may read, or that the machine lacks, decide
// nothing; the next one is asked.
std::optional<std::string> DmiValue(std::string_view name, const std::string& root) {
  auto value = platform::ReadDmiValue(name, root);
  if (!value) TCommonMessageManager::WriteDebug("IsVirtualMachine(): %s cannot be read", {name});
  return value;
}

bool IsVirtualMachineManufacturer(std::string_view manufacturer) {
  for (const auto known : kVirtualMachineManufacturers)
    if (SameTextAscii(manufacturer, known)) return true;
  return false;
}

}  // namespace

bool TSystem::IsVirtualMachine(const std::string& root) {
  if (const auto model = DmiValue("product_name", root); model && model->find("virtual") != std::string::npos)
    return true;
  for (const std::string_view manufacturer : {"board_vendor", "bios_vendor", "sys_vendor"})
    if (const auto value = DmiValue(manufacturer, root); value && IsVirtualMachineManufacturer(*value)) return true;
  return false;
}

}  // namespace qel
