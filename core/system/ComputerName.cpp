#include "core/system/ComputerName.h"

#include <utility>

#include "core/Core.h"
#include "core/text/TextCompare.h"
#include "platform/SystemInfo.h"

namespace qel {
namespace {

bool NeedsDomain(COMPUTER_NAME_FORMAT format) {
  switch (format) {
    case COMPUTER_NAME_FORMAT::ComputerNameDnsDomain:
    case COMPUTER_NAME_FORMAT::ComputerNameDnsFullyQualified:
    case COMPUTER_NAME_FORMAT::ComputerNamePhysicalDnsDomain:
    case COMPUTER_NAME_FORMAT::ComputerNamePhysicalDnsFullyQualified:
      return true;
    default:
      return false;
  }
}

}  // namespace

THostNames SplitHostNames(std::string_view kernelName, std::string_view canonicalName) {
  THostNames names;
  const auto dot = kernelName.find('.');
  if (dot != std::string_view::npos) {
    names.Host = kernelName.substr(0, dot);
    names.Domain = kernelName.substr(dot + 1);
    return names;
  }
  names.Host = kernelName;
  if (!kernelName.empty() && canonicalName.size() > kernelName.size() + 1 &&
      canonicalName[kernelName.size()] == '.' && StartsTextAscii(canonicalName, kernelName))
    names.Domain = canonicalName.substr(kernelName.size() + 1);
  return names;
}

std::string ComputerNameFor(COMPUTER_NAME_FORMAT format, const THostNames& names) {
  if (names.Host.empty()) return {};
  switch (format) {
    case COMPUTER_NAME_FORMAT::ComputerNameNetBIOS:
    case COMPUTER_NAME_FORMAT::ComputerNameDnsHostname:
    case COMPUTER_NAME_FORMAT::ComputerNamePhysicalNetBIOS:
    case COMPUTER_NAME_FORMAT::ComputerNamePhysicalDnsHostname:
      return names.Host;
    case COMPUTER_NAME_FORMAT::ComputerNameDnsDomain:
    case COMPUTER_NAME_FORMAT::ComputerNamePhysicalDnsDomain:
      return names.Domain;
    case COMPUTER_NAME_FORMAT::ComputerNameDnsFullyQualified:
    case COMPUTER_NAME_FORMAT::ComputerNamePhysicalDnsFullyQualified:
      return names.Domain.empty() ? names.Host : names.Host + "." + names.Domain;
    default:
      return {};
  }
}

std::string QueryComputerName(COMPUTER_NAME_FORMAT format) {
  const std::string kernelName = platform::KernelHostName();
  // The resolver may wait on the network; the host-name formats do not need it.
  const bool askResolver = NeedsDomain(format) && kernelName.find('.') == std::string::npos;
  const std::string canonicalName = askResolver ? platform::CanonicalHostName(kernelName) : std::string();
  return ComputerNameFor(format, SplitHostNames(kernelName, canonicalName));
}

TComputerNameCache::TComputerNameCache(TQuery query)
    : fQuery(std::move(query)), fNames(New<TConcurrentDictionary<COMPUTER_NAME_FORMAT, std::string>>()) {}

std::string TComputerNameCache::Get(COMPUTER_NAME_FORMAT format) const {
  std::string name;
  if (fNames->TryGetValue(format, name)) return name;
  name = fQuery(format);
  // Threads that ask at the same time find the same name; the last one stays.
  if (!name.empty()) fNames->AddOrSetValue(format, name);
  return name;
}

}  // namespace qel
