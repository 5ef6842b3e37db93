#pragma once
// This computer's name in the formats that callers ask for, and the cache that
// keeps each answer once the operating system gave one.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/EnumTexts.h"
#include "core/containers/ConcurrentDictionary.h"

namespace qel {

// The forms of the computer's name, in the order and with the numbers that
// stored values and callers use.
QEL_ENUM(COMPUTER_NAME_FORMAT, ComputerNameNetBIOS, ComputerNameDnsHostname, ComputerNameDnsDomain,
         ComputerNameDnsFullyQualified, ComputerNamePhysicalNetBIOS, ComputerNamePhysicalDnsHostname,
         ComputerNamePhysicalDnsDomain, ComputerNamePhysicalDnsFullyQualified, ComputerNameMax);

// The host name split into its first label and the domain behind it.
struct THostNames {
  std::string Host;
  std::string Domain;  // empty when the computer has none
};

// kernelName is the host name as the kernel holds it; canonicalName what the
// resolver answers for it (may be empty). A kernel name with a dot carries its
// own domain; otherwise the domain comes from a canonical name that extends
// the host name, and a canonical name for another host ("localhost") is ignored.
[[nodiscard]] THostNames SplitHostNames(std::string_view kernelName, std::string_view canonicalName);

// The name in the format: NetBIOS and host-name formats give the host, the
// domain formats the domain, the fully qualified formats host and domain
// joined by "." (the bare host without a domain). Empty when the format has no
// answer (no host, no domain, ComputerNameMax or an unknown value).
[[nodiscard]] std::string ComputerNameFor(COMPUTER_NAME_FORMAT format, const THostNames& names);

// Asks the operating system for the name in the format; empty when it has none.
[[nodiscard]] std::string QueryComputerName(COMPUTER_NAME_FORMAT format);

// Keeps each name that the query found; an empty answer is not kept, so the
// next request asks again. Safe to use from any thread.
class TComputerNameCache {
 public:
  using TQuery = std::function<std::string(COMPUTER_NAME_FORMAT)>;

  explicit TComputerNameCache(TQuery query);

  [[nodiscard]] std::string Get(COMPUTER_NAME_FORMAT format) const;
  [[nodiscard]] int CachedCount() const { return fNames->GetCount(); }

 private:
  TQuery fQuery;
  std::shared_ptr<TConcurrentDictionary<COMPUTER_NAME_FORMAT, std::string>> fNames;
};

}  // namespace qel
