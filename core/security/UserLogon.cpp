/*
 * Keeps supplied credentials in a shared token cache and logs threads on with them. SupplyUser
 * fills the cache; LogOn walks its entries until one gives a token that can be impersonated or a
 * network connection to the path's server. A thread that succeeded is recorded by its id, and
 * later LogOn calls on it return at once.
 */
#include "core/logging/CommonMessageManager.h"
#include "core/logging/SecretMask.h"
#include "core/paths/Path.h"
#include "core/security/Network.h"
#include "core/security/Privilege.h"
#include "core/security/User.h"
#include "core/security/UserCaches.h"
#include "core/text/StringUtils.h"
#include "platform/OsError.h"
#include "platform/SecurityProvider.h"
#include "platform/Thread.h"

namespace qel {
namespace {

using namespace platform::winerror;

// Credentials go only to the server they were supplied for.
bool MaySendCredentials(const TUserTokenCacheItem& item, std::string_view path) {
  // The empty test comes first: without it, an entry supplied for no server would match a path for
  // which GetServerName gives an empty name.
  return !item.Server.empty() && SameTextAscii(TPath::GetServerName(path), item.Server);
}

}  // namespace

std::uint32_t TUser::SupplyUser(std::string_view userName, std::string_view password, std::string_view server) {
  // Registered before the lookup, so a password is masked even when the entry below already exists
  // and this one is dropped.
  RegisterSecret(password);
  const auto cache = TokenCache();
  const std::string key(userName);
  TUserTokenCacheItem present;
  // The first password and server supplied for a name stay; a later call changes neither and still
  // returns ERROR_SUCCESS.
  if (!cache->TryGetValue(key, present))
    cache->Add(key, TUserTokenCacheItem::Create(std::string(password), std::string(server)), kCacheNeverExpires);
  return ERROR_SUCCESS;
}

std::uint32_t TUser::SupplyUser(std::string_view userName, std::string_view password, std::string_view server,
                                std::uint64_t& userToken) {
  SupplyUser(userName, password, server);
  // The logon uses the cached entry, so for a name supplied earlier the older password counts, not
  // the one passed here.
  return TokenCache()->GetToken(userName, userToken);
}

std::uint32_t TUser::LogOn(std::uint64_t userToken, bool requestBackupPrivilege) {
  // A refused privilege is only logged; the result of the impersonation alone decides.
  if (requestBackupPrivilege && !TPrivilege::GetPrivilege("SeBackupPrivilege"))
    TCommonMessageManager::WriteDebug("Backup-Privilege denied for user");
  return platform::SecurityProvider()->ImpersonateLoggedOnUser(userToken);
}

std::uint32_t TUser::LogOn(bool requestBackupPrivilege, std::string_view path) {
  std::uint32_t result = ERROR_LOGON_FAILURE;
  const auto threadId = static_cast<std::uint32_t>(platform::CurrentOsThreadId());
  const auto loggedOnThreads = GetLoggedOnThreadIDs();
  // Tested before the cache and whatever the path is, so a recorded thread succeeds even with an
  // empty path.
  if (loggedOnThreads->Contains(threadId)) return ERROR_SUCCESS;
  // Without supplied credentials there is nothing to log on, and no cache is made.
  const auto cache = user_caches::Tokens().Peek();
  if (!cache) return result;
  for (const std::string& userName : *cache) {
    std::uint64_t token = platform::kNoLogonToken;
    result = cache->GetToken(userName, token);
    // An impersonation error replaces the success of GetToken, so the network connection below is
    // tried in that case too.
    if (token != platform::kNoLogonToken) result = LogOn(token, requestBackupPrivilege);
    if (result != ERROR_SUCCESS && !path.empty()) {
      TUserTokenCacheItem item;
      // The order matters: the server is compared before the password is handed to the connection.
      if (cache->TryGetValue(userName, item) && !item.Password.empty() && MaySendCredentials(item, path) &&
          TNetwork::ConnectToNetworkResource(path, userName, item.Password, {}, CONNECT_TEMPORARY) == ERROR_SUCCESS) {
        // Recorded so that the cache can disconnect the path when it is destroyed.
        cache->AddPathToDisconnect(path);
        result = ERROR_SUCCESS;
      }
    }
    // Failures are not recorded, so the thread tries again on its next call. When no entry
    // succeeds, the error of the last one tried is returned.
    if (result == ERROR_SUCCESS) {
      loggedOnThreads->Add(threadId);
      break;
    }
  }
  return result;
}

std::uint32_t TUser::LogOff() { return platform::SecurityProvider()->RevertToSelf(); }

bool TUser::HasBatchLogonRight(std::string_view userName, std::string_view password) {
  RegisterSecret(password);
  constexpr std::uint32_t kBatchLogon = 4;
  std::uint64_t token = platform::kNoLogonToken;
  const auto provider = platform::SecurityProvider();
  if (provider->LogonUser(TLogonName::Create(userName, false).Name, {}, password, kBatchLogon, token) != ERROR_SUCCESS)
    return false;
  // The token only proves that the logon works, so it is closed at once.
  provider->CloseToken(token);
  return true;
}

}  // namespace qel
