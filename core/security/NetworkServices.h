#pragma once
// The network services of this system (TNetwork::Install): domain
// membership from the configuration of SSSD (an "ad" provider) or Samba
// ("security = ads" with its realm), the domain controller from the DNS
// record _ldap._tcp.dc._msdcs.<domain>, and connections to SMB shares made
// through libsmbclient, whose credentials are then handed to that server
// only. There are no drive letters and no remembered connections.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/paths/Path.h"
#include "core/security/Network.h"

namespace qel {

struct TNetworkServicesSettings {
  // Holds sssd/sssd.conf and samba/smb.conf.
  std::string ConfigurationFolder = "/etc";
  // The host names of a DNS service (SRV) record, best first.
  std::function<std::vector<std::string>(const std::string& serviceName)> ResolveService;
};

// The host names that the system resolver gives for an SRV record.
[[nodiscard]] std::vector<std::string> ResolveNetworkService(const std::string& serviceName);

// The membership that the configuration folder describes: an SSSD domain
// with an "ad" provider, else Samba's "security = ads" with its realm (both
// in lower case), else Samba's workgroup; unjoined without any of them.
[[nodiscard]] TNetJoinInformation ReadNetJoinInformation(const std::string& configurationFolder);

// The shares of smb.conf and of Samba's user shares (the folder "usershare
// path" names, /var/lib/samba/usershares by default) as smb://host/share.
[[nodiscard]] std::vector<TLocalShare> ReadLocalSambaShares(const std::string& configurationFolder);

class TSmbNetworkServices final : public TInterfacedObject, public virtual INetworkServices {
 public:
  explicit TSmbNetworkServices(TNetworkServicesSettings settings = {});

  // A local mapping gives 50; otherwise the share is listed with the
  // credentials, and on success they are kept for its server.
  [[nodiscard]] std::uint32_t ConnectToNetworkResource(std::string_view resourceName, std::string_view userName,
                                                       std::string_view password, std::string_view localMapping,
                                                       std::uint32_t additionalFlags) override;
  // Forgets the credentials of the resource's server; ends with 2250, as
  // there is then no connection.
  [[nodiscard]] std::uint32_t DisconnectNetworkResource(std::string_view resourceName, bool force,
                                                        std::uint32_t additionalFlags) override;
  // The first host of the domain's controller record, as \\host; the
  // answer for the own domain is remembered, failures too.
  [[nodiscard]] std::string GetDomainController(std::string_view system) override;
  [[nodiscard]] std::string GetMachineDomainName(std::string_view computerName) override;
  // For this computer only (an empty name or its own); read once and kept.
  [[nodiscard]] TNetJoinInformation GetJoinInformation(std::string_view computerName) override;
  // The credentials held for the server (and port) of the path.
  [[nodiscard]] std::optional<TNetworkCredentials> FindConnectionCredentials(std::string_view path) override;

 private:
  const TNetworkServicesSettings fSettings;
  std::mutex fLock;
  std::map<std::string, TNetJoinInformation> fJoinCache;
  std::optional<std::string> fOwnDomainController;
  std::map<std::string, TNetworkCredentials> fCredentials;  // by server
};

// Installs TSmbNetworkServices and the local Samba shares as the source of
// the paths' local-to-URL mapping.
void InstallNetworkServices(TNetworkServicesSettings settings = {});

}  // namespace qel
