/*
 * Routes network, group and directory requests to whichever implementation is installed, with
 * built-in ones that work without a network. The static methods of TNetwork fetch the current
 * service through Network() and forward to it; the join queries reduce its answer to a status or a
 * yes or no. Installed services, the group factory and the directory search share one process-wide
 * TInstalled under one lock. That lock covers only the fetching or replacing of a pointer or
 * factory, never a call into a service.
 */
#include "core/security/Network.h"

#include <map>
#include <mutex>

#include <filesystem>

#include "core/Core.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/security/SecurityErrors.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace platform::winerror;

// Keeps the credentials of each "connected" resource for the code that
// connects to it later; nothing leaves the process here.
class TCredentialRecordingNetwork final : public TInterfacedObject, public virtual INetworkServices {
 public:
  std::uint32_t ConnectToNetworkResource(std::string_view resourceName, std::string_view userName,
                                         std::string_view password, std::string_view /*localMapping*/,
                                         std::uint32_t /*additionalFlags*/) override {
    const std::lock_guard lock(fLock);
    // Connecting again to the same resource replaces the earlier credentials.
    fConnections[Normalised(resourceName)] = {std::string(userName), std::string(password)};
    return ERROR_SUCCESS;
  }

  std::uint32_t DisconnectNetworkResource(std::string_view resourceName, bool /*force*/,
                                          std::uint32_t /*additionalFlags*/) override {
    const std::lock_guard lock(fLock);
    // Removes only the resource with exactly this normalised name; erasing one that was never
    // recorded does nothing.
    fConnections.erase(Normalised(resourceName));
    // What the disconnection ends with once the resource is gone.
    return ERROR_NOT_CONNECTED;
  }

  std::string GetDomainController(std::string_view /*system*/) override { return {}; }
  std::string GetMachineDomainName(std::string_view /*computerName*/) override { return {}; }
  TNetJoinInformation GetJoinInformation(std::string_view /*computerName*/) override {
    return {{}, TNetSetupJoinStatus::jsNetSetupUnjoined};
  }

  // Finds the credentials for a resource or for a path below it. With "/srv/data" recorded,
  // "/srv/data/x" matches, but "/srv/database" does not, because the character after the prefix
  // must be "/".
  std::optional<TNetworkCredentials> FindConnectionCredentials(std::string_view path) override {
    const std::string target = Normalised(path);
    const std::lock_guard lock(fLock);
    for (const auto& [resource, credentials] : fConnections) {
      if (target == resource || (target.starts_with(resource) && target[resource.size()] == '/'))
        return credentials;
    }
    return std::nullopt;
  }

 private:
  // Drops trailing separators so that "/srv/data/" and "/srv/data" share one key. A single "/" is
  // kept, since the loop stops at one character. Letter case and the direction of slashes stay as
  // given.
  static std::string Normalised(std::string_view resource) {
    std::string text(resource);
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
  }

  std::mutex fLock;
  std::map<std::string, TNetworkCredentials> fConnections;
};

// An enumerator that is already at its end: Next is false from the first call, so a caller's loop
// runs zero times.
class TNoUserGroups final : public TInterfacedObject, public virtual IUserGroupsEnumerator {
 public:
  bool Next() override { return false; }
  std::string CurrentName() const override { return {}; }
  bool CurrentIsContainer() const override { return false; }
  std::shared_ptr<IUserGroupsEnumerator> CurrentChildren() override { return New<TNoUserGroups>(); }
};

class TNoDirectory final : public TInterfacedObject, public virtual IDirectorySearch {
 public:
  std::vector<std::vector<std::string>> Search(std::string_view /*basePath*/, std::string_view /*filter*/,
                                               const std::vector<std::string>& /*attributes*/) override {
    // Throws instead of returning an empty result, so that a caller can tell a missing directory
    // from a search without matches.
    throw EADSISearchException("No directory service is available.");
  }
};

struct TInstalled {
  std::mutex Lock;
  // Made once and kept while another service is installed, so its recorded credentials are there
  // again when that service is removed.
  std::shared_ptr<TCredentialRecordingNetwork> BuiltIn = New<TCredentialRecordingNetwork>();
  std::shared_ptr<INetworkServices> Network;
  TUserGroupsEnumerator::TFactory GroupsFactory;
  std::shared_ptr<IDirectorySearch> Directory;
};

// A function-local static is built on first use, and the language makes that thread-safe, so other
// static initialisers can call this too.
TInstalled& Installed() {
  static TInstalled installed;
  return installed;
}

// Returns a shared pointer of its own, so the service stays alive for the caller even if Install
// replaces it during the call.
std::shared_ptr<INetworkServices> Network() {
  auto& installed = Installed();
  const std::lock_guard lock(installed.Lock);
  if (installed.Network) return installed.Network;
  return installed.BuiltIn;
}

}  // namespace

std::uint32_t TNetwork::ConnectToNetworkResource(std::string_view resourceName, std::string_view userName,
                                                 std::string_view password, std::string_view localMapping,
                                                 std::uint32_t additionalFlags) {
  const std::uint32_t result =
      Network()->ConnectToNetworkResource(resourceName, userName, password, localMapping, additionalFlags);
  // The failure is logged here and the code still goes back to the caller. The message names the
  // resource and the user, but not the password.
  if (result != ERROR_SUCCESS)
    TCommonMessageManager::WriteWarning("Connecting to %s as %s failed: %s",
                                        {resourceName, userName, SecurityErrorMessage(result)});
  return result;
}

std::uint32_t TNetwork::DisconnectNetworkResource(std::string_view resourceName, bool force,
                                                  std::uint32_t additionalFlags) {
  return Network()->DisconnectNetworkResource(resourceName, force, additionalFlags);
}

std::string TNetwork::GetDomainController(std::string_view system) { return Network()->GetDomainController(system); }

std::string TNetwork::GetMachineDomainName(std::string_view computerName) {
  return Network()->GetMachineDomainName(computerName);
}

std::optional<TNetworkCredentials> TNetwork::FindConnectionCredentials(std::string_view path) {
  return Network()->FindConnectionCredentials(path);
}

TNetJoinInformation TNetwork::GetJoinInformation(std::string_view computerName) {
  return Network()->GetJoinInformation(computerName);
}

// Turns an EOSError into the unknown status after logging it; other exceptions pass through. The
// two queries below therefore answer false when the lookup fails this way.
TNetSetupJoinStatus TNetwork::GetJoinStatus(std::string_view computerName) {
  try {
    return GetJoinInformation(computerName).JoinStatus;
  } catch (const EOSError& error) {
    TCommonMessageManager::WriteError(error.what());
    return TNetSetupJoinStatus::jsNetSetupUnknownStatus;
  }
}

bool TNetwork::IsPartOfDomain(std::string_view computerName) {
  const bool result = GetJoinStatus(computerName) == TNetSetupJoinStatus::jsNetSetupDomainName;
  TDebug::DebugLog(std::string("Part of Domain: ") + (result ? "True" : "False"));
  return result;
}

bool TNetwork::IsPartOfAAD() {
  // The empty name is passed on as the computer name; unlike IsPartOfDomain, this query takes none
  // from its caller.
  const auto status = GetJoinStatus({});
  const bool result = status == TNetSetupJoinStatus::jsNetSetupAzureAdJoined ||
                      status == TNetSetupJoinStatus::jsNetSetupJoinedByAzureAdJoin;
  TDebug::DebugLog(std::string("Part of Azure Domain: ") + (result ? "True" : "False"));
  return result;
}

// Makes no mapping, it only reports. A path that resolves to a UNC name is a success, one that
// merely exists is ERROR_ALREADY_ASSIGNED, and an empty or absent one is ERROR_BAD_NET_NAME.
std::uint32_t TNetwork::RefreshNetworkDriveMapping(std::string_view path) {
  if (path.empty()) return ERROR_BAD_NET_NAME;
  if (!TPath::MappedDriveToUNC(path, false).empty()) return ERROR_SUCCESS;
  // With an error code, exists does not throw for a path it cannot examine; it returns false,
  // which ends in ERROR_BAD_NET_NAME.
  std::error_code ignored;
  return std::filesystem::exists(std::string(path), ignored) ? ERROR_ALREADY_ASSIGNED : ERROR_BAD_NET_NAME;
}

// A null pointer removes the installed service and brings the built-in one back.
void TNetwork::Install(std::shared_ptr<INetworkServices> services) {
  auto& installed = Installed();
  const std::lock_guard lock(installed.Lock);
  installed.Network = std::move(services);
}

std::shared_ptr<IUserGroupsEnumerator> TUserGroupsEnumerator::Create(std::string_view userName,
                                                                     std::string_view domain) {
  // The factory is copied under the lock and called after it is released. The mutex is not
  // recursive, so a factory that itself called Create or SetFactory would otherwise block.
  TFactory factory;
  {
    auto& installed = Installed();
    const std::lock_guard lock(installed.Lock);
    factory = installed.GroupsFactory;
  }
  if (factory) return factory(userName, domain);
  return New<TNoUserGroups>();
}

void TUserGroupsEnumerator::SetFactory(TFactory factory) {
  auto& installed = Installed();
  const std::lock_guard lock(installed.Lock);
  installed.GroupsFactory = std::move(factory);
}

std::shared_ptr<IDirectorySearch> TDirectorySearch::Get() {
  auto& installed = Installed();
  const std::lock_guard lock(installed.Lock);
  if (!installed.Directory) installed.Directory = New<TNoDirectory>();
  return installed.Directory;
}

void TDirectorySearch::Install(std::shared_ptr<IDirectorySearch> search) {
  auto& installed = Installed();
  const std::lock_guard lock(installed.Lock);
  installed.Directory = std::move(search);
}

}  // namespace qel
