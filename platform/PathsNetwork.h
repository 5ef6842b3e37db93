#pragma once
// Name lookups of hosts through the system resolver. Both block the calling
// thread for as long as resolution takes.

#include <string>
#include <string_view>

namespace qel::platform {

// The first IPv4 address of the host as dotted text; empty when the lookup fails.
[[nodiscard]] std::string LookupIPv4Address(std::string_view hostName);

// The host name registered for an IPv4 address (reverse lookup); empty when
// the text is no IPv4 address or nothing is registered.
[[nodiscard]] std::string LookupHostNameOfIPv4(std::string_view address);

}  // namespace qel::platform
