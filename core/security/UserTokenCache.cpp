/*
 * Turns cached credentials into logon tokens on demand and cleans up after them. GetToken logs an
 * account on once and stores the token in its entry, and ValueNotify closes it when the entry is
 * removed. On destruction the recorded paths are disconnected before the base class runs its own
 * cleanup.
 */
#include "core/security/UserTokenCache.h"

#include "core/security/Network.h"
#include "core/text/StringUtils.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;

// Copies of an item share one token and do not close it when they go out of scope, so local copies
// as in GetToken do no harm.
void TUserTokenCacheItem::CloseTokenHandle() const {
  if (fTokenHandle != platform::kNoLogonToken) platform::SecurityProvider()->CloseToken(fTokenHandle);
}

std::uint32_t TUserTokenCache::GetToken(std::string_view userName, std::uint64_t& token) {
  token = platform::kNoLogonToken;
  const std::string key(userName);
  TUserTokenCacheItem item;
  if (!TryGetValue(key, item)) return ERROR_LOGON_FAILURE;
  if (item.fTokenHandle != platform::kNoLogonToken) {
    token = item.fTokenHandle;
    return ERROR_SUCCESS;
  }
  std::string user = key;
  std::string domain;
  // CORP\scanner gives domain CORP and user scanner; a name without a backslash is used whole,
  // with an empty domain.
  if (userName.find('\\') != std::string_view::npos) {
    const auto parts = SplitQuoted(userName, '\\', '"');
    domain = parts.size() > 0 ? parts[0] : std::string();
    user = parts.size() > 1 ? parts[1] : std::string();
  }
  constexpr std::uint32_t kServiceLogon = 5;
  std::uint64_t newToken = platform::kNoLogonToken;
  const std::uint32_t error =
      platform::SecurityProvider()->LogonUser(user, domain, item.Password, kServiceLogon, newToken);
  // The entry keeps no token after a failure, so the next call tries the logon again.
  if (error != ERROR_SUCCESS) return error;
  // The item is a copy, so the token has to be written back for later calls to find it.
  item.fTokenHandle = newToken;
  Add(key, item, 0);  // removing the entry now closes the token
  token = newToken;
  return ERROR_SUCCESS;
}

void TUserTokenCache::AddPathToDisconnect(std::string_view path) {
  const std::lock_guard lock(fPathsLock);
  fPathsToDisconnect.emplace_back(path);
}

std::vector<std::string> TUserTokenCache::PathsToDisconnect() const {
  const std::lock_guard lock(fPathsLock);
  return fPathsToDisconnect;
}

void TUserTokenCache::BeforeDestruction() {
  std::vector<std::string> paths;
  {
    const std::lock_guard lock(fPathsLock);
    // Swapped out under the lock and disconnected without it, so network calls do not block
    // AddPathToDisconnect.
    paths.swap(fPathsToDisconnect);
  }
  // Results are ignored so that one failed disconnect does not keep the others from being tried.
  for (const auto& path : paths) (void)TNetwork::DisconnectNetworkResource(path, true);
  TConcurrentCache<std::string, TUserTokenCacheItem>::BeforeDestruction();
}

void TUserTokenCache::ValueNotify(const TUserTokenCacheItem& value, TCollectionNotification action) {
  if (action == TCollectionNotification::cnRemoved) value.CloseTokenHandle();
}

}  // namespace qel
