#pragma once
// What the program knows about accounts: names, full names and comments,
// Active Directory groups and domain administrators, each answer cached; and
// working under supplied credentials.
//
// Linux has no per-thread logon: logging on answers ERROR_LOGON_FAILURE
// (platform/SecurityProvider.h), so supplied credentials serve only to
// "connect" network paths, i.e. they are handed to the code that connects to
// the one server they were supplied for (core/security/Network.h).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/containers/ConcurrentCache.h"
#include "core/containers/ConcurrentHashSet.h"
#include "core/security/LogonName.h"
#include "core/security/UserGroupCache.h"
#include "core/security/UserTokenCache.h"
#include "core/text/StringComparers.h"

namespace qel {

class TUser {
 public:
  using TUserCache = TConcurrentCache<std::string, TUserInfoRecord, TComparerHash, TComparerEqual>;
  using TUserTokenCacheItem = qel::TUserTokenCacheItem;
  using IUserTokenCache = qel::IUserTokenCache;
  using TUserTokenCache = qel::TUserTokenCache;
  using TThreadIdSet = TConcurrentHashSet<std::uint32_t>;

  static constexpr std::uint64_t kUserCacheTimeToLive = 300'000;

  TUser() = delete;

  // --- accounts --------------------------------------------------------------------

  // The account the calling thread acts as.
  [[nodiscard]] static std::string GetLoggedOnUser();
  // The domain of the account that owns the process.
  [[nodiscard]] static std::string GetLoggedOnUserDomainName();
  // Full name and comment of the account named by the last component of
  // userName, without cache; False (error set, userInfo empty) when unknown.
  [[nodiscard]] static bool GetUserInfoFromSystem(std::string_view userName, TUserInfoRecord& userInfo,
                                                  std::uint32_t& error);
  [[nodiscard]] static bool GetUserInfoFromSystem(std::string_view userName, TUserInfoRecord& userInfo);
  // Through the user cache; a failed lookup is cached as empty texts.
  [[nodiscard]] static TUserInfoRecord GetUserInfo(std::string_view userName);
  // The full name, or userName itself when it is empty.
  [[nodiscard]] static std::string GetUserFullName(std::string_view userName);
  [[nodiscard]] static std::string GetUserComment(std::string_view userName);
  // Uncached, the name taken as it is; empty when the lookup fails.
  [[nodiscard]] static std::string GetUserExtendedInfo(std::string_view userName, TExtendedUserInfo info);

  // groups gets the account's groups when it has a list; unchanged otherwise.
  static void GetAllGroups(std::string_view userName, std::vector<std::string>& groups);
  [[nodiscard]] static bool IsInGroup(std::string_view userName, std::string_view groupName);
  [[nodiscard]] static bool IsInGroup(std::string_view userName, std::span<const std::string> groupNames);
  [[nodiscard]] static bool IsLoggedOnInGroup(std::string_view groupName);
  [[nodiscard]] static bool IsLoggedOnInGroup(std::span<const std::string> groupNames);
  // The account is a member of the domain's Administrators group (directory search).
  [[nodiscard]] static bool IsDomainAdmin(std::string_view userName);
  // Starts with "S-1" (any case), is longer than 4 characters and the fifth is a digit.
  [[nodiscard]] static bool IsSID(std::string_view text);

  [[nodiscard]] static std::shared_ptr<IUserGroupCache> GetUserGroupCache();
  [[nodiscard]] static std::shared_ptr<TUserCache> GetUserCache();

  // --- logon -----------------------------------------------------------------------

  // Registers credentials for the one server they may be sent to (empty:
  // none); an account already registered keeps its first credentials. The
  // password is masked in every log from now on. Always 0.
  static std::uint32_t SupplyUser(std::string_view userName, std::string_view password, std::string_view server);
  // SupplyUser, then the token cache's GetToken.
  [[nodiscard]] static std::uint32_t SupplyUser(std::string_view userName, std::string_view password,
                                                std::string_view server, std::uint64_t& userToken);
  // Impersonates the token on the calling thread (after enabling the backup
  // privilege when asked).
  [[nodiscard]] static std::uint32_t LogOn(std::uint64_t userToken, bool requestBackupPrivilege);
  // Makes the calling thread work under the supplied credentials: 0 when it
  // already does or now does (also when a path was connected with them
  // instead); ERROR_LOGON_FAILURE when none were supplied.
  [[nodiscard]] static std::uint32_t LogOn(bool requestBackupPrivilege, std::string_view path);
  // A literal path would otherwise convert to bool as readily as to a string.
  [[nodiscard]] static std::uint32_t LogOn(bool requestBackupPrivilege, const char* path) {
    return LogOn(requestBackupPrivilege, std::string_view(path));
  }
  // The calling thread acts as the process again.
  [[nodiscard]] static std::uint32_t LogOff();
  [[nodiscard]] static bool HasBatchLogonRight(std::string_view userName, std::string_view password);

  [[nodiscard]] static std::shared_ptr<IUserTokenCache> GetLogonUserTokenCache();
  [[nodiscard]] static std::shared_ptr<TThreadIdSet> GetLoggedOnThreadIDs();

  // Lets go of every cache of this module (its finalisation); releasing the
  // token cache disconnects the paths connected with supplied credentials.
  static void ReleaseCaches();

 private:
  [[nodiscard]] static std::shared_ptr<TUserTokenCache> TokenCache();
};

}  // namespace qel
