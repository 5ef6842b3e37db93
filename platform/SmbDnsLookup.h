#pragma once
// DNS service (SRV) records through the system resolver, which finds the
// domain controllers of a Windows domain (_ldap._tcp.dc._msdcs.<domain>).
// Blocks the calling thread for as long as the lookup takes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

struct TDnsServiceRecord {
  std::string Target;  // host name, without the trailing "."
  std::uint16_t Port = 0;
  std::uint16_t Priority = 0;
  std::uint16_t Weight = 0;
};

// The SRV records of name, lowest priority first, then highest weight;
// empty when there are none or the lookup fails.
[[nodiscard]] std::vector<TDnsServiceRecord> LookupDnsServiceRecords(std::string_view name);

}  // namespace qel::platform
