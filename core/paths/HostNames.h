#pragma once
// Checks and lookups of host names and IP addresses, as they reach the
// program in URLs, mount sources and settings. The tests are pure; the
// lookups block for as long as name resolution takes and never raise.

#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

// Four dotted decimal parts 0 to 255 (leading zeros allowed), nothing else.
[[nodiscard]] bool IsValidIPv4Address(std::string_view address);
// The textual IPv6 forms: eight groups, one "::" run, a trailing dotted IPv4
// part, an optional "%zone"; blanks around the whole allowed. Square
// brackets are no part of the address.
[[nodiscard]] bool IsValidIPv6Address(std::string_view address);
[[nodiscard]] bool IsValidIPAddress(std::string_view address);

// A dotted DNS name or a single computer name of three or more characters;
// with allowAddress also an IP address.
[[nodiscard]] bool IsValidHostName(std::string_view hostName, bool allowAddress);
[[nodiscard]] bool IsValidPort(std::int32_t port);

// The host's first IPv4 address as dotted text; empty when the lookup fails.
[[nodiscard]] std::string HostNameToIPAddress(std::string_view hostName);
// The host name registered for an IPv4 address; the given text when there is none.
[[nodiscard]] std::string IPAddressToHostName(std::string_view address);

}  // namespace qel
