#include <cstdio>
#include <mutex>
#include <sstream>

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/system/SysUtils.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "platform/OperatingSystem.h"
#include "platform/UserLanguages.h"

namespace qel {
namespace {

std::mutex gHandlerLock;
TSystem::TUnsupportedOSHandler& UnsupportedOSHandler() {
  static TSystem::TUnsupportedOSHandler handler;
  return handler;
}

std::string ValueOr(const std::map<std::string, std::string>& values, const std::string& key,
                    const std::string& fallback) {
  const auto found = values.find(key);
  return found == values.end() || found->second.empty() ? fallback : found->second;
}

}  // namespace

TOSVersionInfo TSystem::ReadOSVersion(const std::string& root) {
  const platform::TKernelVersion kernel = platform::RunningKernel();
  const auto release = platform::ReadOsRelease(root);
  TOSVersionInfo version;
  version.Major = kernel.Major;
  version.Minor = kernel.Minor;
  version.Build = kernel.Patch;
  version.KernelRelease = kernel.Release;
  version.Machine = kernel.Machine;
  version.DistributionId = ValueOr(release, "ID", "linux");
  version.DistributionName = ValueOr(release, "PRETTY_NAME", ValueOr(release, "NAME", "Linux"));
  version.DistributionVersion = ValueOr(release, "VERSION_ID", "");
  return version;
}

const TOSVersionInfo& TSystem::GetOSVersion() {
  static const TOSVersionInfo version = ReadOSVersion();
  return version;
}

std::string TSystem::GetOSName(const TOSVersionInfo& version) {
  if (version.KernelRelease.empty()) return version.DistributionName;
  return version.DistributionName + " (Linux " + version.KernelRelease + ")";
}

bool TSystem::IsMinOSSupported(const TOSVersionInfo& version) noexcept {
  return version.Major > kMinKernelMajor || (version.Major == kMinKernelMajor && version.Minor >= kMinKernelMinor);
}

std::string TSystem::UnsupportedOSMessage(std::string_view productName, std::string_view osName,
                                          std::string_view homepageAddress) {
  return Format(Translate("This version of %s does not support %s. Please use an older version."),
                {productName, osName}) +
         "\n\n" + Format(Translate("For more information, please visit %s"), {homepageAddress}) + "\n\n" +
         Translate("Would you like to visit the products' homepage now?");
}

std::string TSystem::ProductPageAddress(std::string_view homepageAddress, std::string_view productName) {
  std::string address = EnsureSuffix(homepageAddress, "/");
  address += StringReplace(LowerCaseText(productName), " ", "_", {TReplaceFlag::rfReplaceAll});
  return EnsureSuffix(address, "/");
}

bool TSystem::EnsureMinOSSupport(std::string_view homepageAddress) {
  const TOSVersionInfo& version = GetOSVersion();
  if (IsMinOSSupported(version)) return true;
  const std::string productName = TProductInfo::ProductName();
  const std::string message = UnsupportedOSMessage(productName, GetOSName(version), homepageAddress);
  const std::string productPage = ProductPageAddress(homepageAddress, productName);
  TUnsupportedOSHandler handler;
  {
    std::lock_guard lock(gHandlerLock);
    handler = UnsupportedOSHandler();
  }
  if (handler)
    handler(message, productPage);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
  return false;
}

void TSystem::SetUnsupportedOSHandler(TUnsupportedOSHandler handler) {
  std::lock_guard lock(gHandlerLock);
  UnsupportedOSHandler() = std::move(handler);
}

bool TSystem::Is64BitSystem() { return GetOSVersion().Machine == "x86_64"; }

std::uint32_t TSystem::GetOSBuildNumber() { return GetOSVersion().Build; }

bool TSystem::IsRescueBoot(std::string_view kernelCommandLine) {
  // The boot words that systemd and SysV init take for single-user,
  // rescue and emergency mode.
  static constexpr std::string_view kRescueWords[] = {"single",
                                                      "s",
                                                      "S",
                                                      "1",
                                                      "-b",
                                                      "emergency",
                                                      "rescue",
                                                      "systemd.unit=rescue.target",
                                                      "systemd.unit=emergency.target"};
  std::istringstream words{std::string(kernelCommandLine)};
  std::string word;
  while (words >> word)
    for (const auto rescueWord : kRescueWords)
      if (word == rescueWord) return true;
  return false;
}

bool TSystem::InSaveMode(const std::string& root) { return IsRescueBoot(platform::ReadKernelCommandLine(root)); }

std::string TSystem::GetOSLanguage(const std::string& root) { return platform::SystemLanguage(root); }

}  // namespace qel
