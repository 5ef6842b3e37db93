#include "core/paths/HostNames.h"

#include "core/text/RegExUtils.h"
#include "platform/PathsNetwork.h"

namespace qel {
namespace {

constexpr std::string_view kIPv4Pattern =
    "^(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
    "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$";

// Built from its pieces: h16 is one group, ls32 the last 32 bits (two groups
// or a dotted IPv4 address without leading zeros).
std::string BuildIPv6Pattern() {
  const std::string h16 = "[0-9a-f]{1,4}";
  const std::string octet = "(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])";
  const std::string ipv4 = octet + "(?:\\." + octet + "){3}";
  const std::string ls32 = "(?:" + h16 + ":" + h16 + "|" + ipv4 + ")";
  const auto groups = [&](int count) { return "(?:" + h16 + ":){" + std::to_string(count) + "}"; };
  // Before "::" at most n groups, so that the whole has at most eight.
  const auto head = [&](int most) {
    return most == 0 ? std::string() : "(?:(?:" + h16 + ":){0," + std::to_string(most - 1) + "}" + h16 + ")?";
  };
  const std::string forms[] = {
      groups(6) + ls32,
      "::" + groups(5) + ls32,
      head(1) + "::" + groups(4) + ls32,
      head(2) + "::" + groups(3) + ls32,
      head(3) + "::" + groups(2) + ls32,
      head(4) + "::" + h16 + ":" + ls32,
      head(5) + "::" + ls32,
      head(6) + "::" + h16,
      head(7) + "::",
  };
  std::string pattern = "^\\s*(?:";
  for (const auto& form : forms) {
    if (&form != &forms[0]) pattern += "|";
    pattern += "(?:" + form + ")";
  }
  return pattern + ")(?:%.+)?\\s*$";
}

}  // namespace

bool IsValidIPv4Address(std::string_view address) {
  return address.find('.') != std::string_view::npos && IsRegExMatch(kIPv4Pattern, address);
}

bool IsValidIPv6Address(std::string_view address) {
  static const std::string pattern = BuildIPv6Pattern();
  return address.find(':') != std::string_view::npos && IsRegExMatch(pattern, address);
}

bool IsValidIPAddress(std::string_view address) { return IsValidIPv4Address(address) || IsValidIPv6Address(address); }

bool IsValidHostName(std::string_view hostName, bool allowAddress) {
  if (IsRegExMatch("^([a-zA-Z0-9-]+\\.)+[a-zA-Z0-9]+$", hostName) || IsRegExMatch("^(\\w[\\w.-]+\\w)$", hostName))
    return true;
  return allowAddress && IsValidIPAddress(hostName);
}

bool IsValidPort(std::int32_t port) { return port >= 0 && port <= 65535; }

std::string HostNameToIPAddress(std::string_view hostName) { return platform::LookupIPv4Address(hostName); }

std::string IPAddressToHostName(std::string_view address) {
  std::string name = platform::LookupHostNameOfIPv4(address);
  return name.empty() ? std::string(address) : name;
}

}  // namespace qel
