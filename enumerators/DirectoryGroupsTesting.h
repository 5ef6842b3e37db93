#pragma once
// Test support for the directory groups: network services that put this
// computer into a given domain (or into none, with an empty name).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/security/Network.h"

namespace qel::testing {

class TFixedDomainNetwork final : public TInterfacedObject, public virtual INetworkServices {
 public:
  explicit TFixedDomainNetwork(std::string domain) : fDomain(std::move(domain)) {}
  std::uint32_t ConnectToNetworkResource(std::string_view, std::string_view, std::string_view, std::string_view,
                                         std::uint32_t) override {
    return 0;
  }
  std::uint32_t DisconnectNetworkResource(std::string_view, bool, std::uint32_t) override { return 0; }
  std::string GetDomainController(std::string_view) override { return {}; }
  std::string GetMachineDomainName(std::string_view) override { return fDomain; }
  TNetJoinInformation GetJoinInformation(std::string_view) override {
    return {fDomain, fDomain.empty() ? TNetSetupJoinStatus::jsNetSetupUnjoined : TNetSetupJoinStatus::jsNetSetupDomainName};
  }
  std::optional<TNetworkCredentials> FindConnectionCredentials(std::string_view) override { return std::nullopt; }

 private:
  std::string fDomain;
};

}  // namespace qel::testing
