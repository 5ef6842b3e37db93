#pragma once
// The network services that account and logon code needs from the scan-target
// layer, with the least behaviour that serves until that layer installs its own:
// - a "connection" to a network resource with credentials records them for
//   that resource, for the code that later connects to it (nothing is mounted);
// - there is no domain here: no domain controller, no machine domain;
// - the Active Directory groups of a user: none.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"

namespace qel {

// Connection flag: the connection is not remembered across sessions.
inline constexpr std::uint32_t CONNECT_TEMPORARY = 4;

// How a computer belongs to a network (the first four numbered 0 to 3).
enum class TNetSetupJoinStatus {
  jsNetSetupUnknownStatus,
  jsNetSetupUnjoined,
  jsNetSetupWorkgroupName,
  jsNetSetupDomainName,
  jsNetSetupAzureAdJoined,
  jsNetSetupJoinedByAzureAdJoin,
};

struct TNetJoinInformation {
  std::string DomainOrWorkgroupName;
  TNetSetupJoinStatus JoinStatus = TNetSetupJoinStatus::jsNetSetupUnknownStatus;
};

struct TNetworkCredentials {
  std::string UserName;
  std::string Password;
};

class INetworkServices : public virtual IInterface {
 public:
  // 0, or the error number.
  [[nodiscard]] virtual std::uint32_t ConnectToNetworkResource(std::string_view resourceName,
                                                               std::string_view userName,
                                                               std::string_view password,
                                                               std::string_view localMapping,
                                                               std::uint32_t additionalFlags) = 0;
  [[nodiscard]] virtual std::uint32_t DisconnectNetworkResource(std::string_view resourceName, bool force,
                                                                std::uint32_t additionalFlags) = 0;
  [[nodiscard]] virtual std::string GetDomainController(std::string_view system) = 0;
  [[nodiscard]] virtual std::string GetMachineDomainName(std::string_view computerName) = 0;
  // Raises EOSError when the membership cannot be told.
  [[nodiscard]] virtual TNetJoinInformation GetJoinInformation(std::string_view computerName) = 0;
  // The credentials that a connection holds for the path's resource or server.
  [[nodiscard]] virtual std::optional<TNetworkCredentials> FindConnectionCredentials(std::string_view path) = 0;
};

class TNetwork {
 public:
  TNetwork() = delete;

  [[nodiscard]] static std::uint32_t ConnectToNetworkResource(std::string_view resourceName,
                                                              std::string_view userName, std::string_view password,
                                                              std::string_view localMapping,
                                                              std::uint32_t additionalFlags);
  [[nodiscard]] static std::uint32_t DisconnectNetworkResource(std::string_view resourceName, bool force,
                                                               std::uint32_t additionalFlags = 0);
  [[nodiscard]] static std::string GetDomainController(std::string_view system);
  [[nodiscard]] static std::string GetMachineDomainName(std::string_view computerName = {});
  // Raises EOSError when the membership cannot be told.
  [[nodiscard]] static TNetJoinInformation GetJoinInformation(std::string_view computerName = {});
  // jsNetSetupUnknownStatus (and an error in the log) when it cannot be told.
  [[nodiscard]] static TNetSetupJoinStatus GetJoinStatus(std::string_view computerName = {});
  [[nodiscard]] static bool IsPartOfDomain(std::string_view computerName = {});
  // Azure AD membership has no counterpart here: false, unless the installed
  // services report it.
  [[nodiscard]] static bool IsPartOfAAD();
  // There are no drive letters: 0 when the path is the mount point of (or
  // lies on) a network share, 85 when it is a local folder, 67 when it does not exist.
  [[nodiscard]] static std::uint32_t RefreshNetworkDriveMapping(std::string_view path);

  // The credentials of the connected resource that is the path or holds it
  // (the installed services decide how far they reach); nothing when none was connected.
  [[nodiscard]] static std::optional<TNetworkCredentials> FindConnectionCredentials(std::string_view path);

  // Installs the full services; an empty pointer brings the built-in ones back.
  static void Install(std::shared_ptr<INetworkServices> services);
};

// The Active Directory groups of a user: each item a group; a group is a
// container whose children are the groups it belongs to.
class IUserGroupsEnumerator : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool Next() = 0;
  [[nodiscard]] virtual std::string CurrentName() const = 0;
  [[nodiscard]] virtual bool CurrentIsContainer() const = 0;
  [[nodiscard]] virtual std::shared_ptr<IUserGroupsEnumerator> CurrentChildren() = 0;
};

class TUserGroupsEnumerator {
 public:
  using TFactory = std::function<std::shared_ptr<IUserGroupsEnumerator>(std::string_view userName,
                                                                        std::string_view domain)>;
  TUserGroupsEnumerator() = delete;

  // An enumerator over the user's groups; without an installed factory, over none.
  [[nodiscard]] static std::shared_ptr<IUserGroupsEnumerator> Create(std::string_view userName,
                                                                     std::string_view domain);
  static void SetFactory(TFactory factory);
};

// A directory search: rows of "attribute=value" texts; raises
// EADSISearchException when the search fails.
class IDirectorySearch : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::vector<std::vector<std::string>> Search(std::string_view basePath,
                                                                     std::string_view filter,
                                                                     const std::vector<std::string>& attributes) = 0;
};

class TDirectorySearch {
 public:
  TDirectorySearch() = delete;
  // The installed search; without one, a search that always fails.
  [[nodiscard]] static std::shared_ptr<IDirectorySearch> Get();
  static void Install(std::shared_ptr<IDirectorySearch> search);
};

}  // namespace qel
